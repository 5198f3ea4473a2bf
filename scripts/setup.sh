#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures the build tree.
# Idempotent: a second run installs nothing and reuses the build folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(build-essential cmake ninja-build ccache qtbase5-dev qtbase5-private-dev qttools5-dev-tools
          libqt5svg5-dev tcl8.6-dev libgmp-dev zlib1g-dev fonts-liberation fonts-crosextra-carlito xvfb
          tcl8.6 libxml2-utils python3 gtkwave unzip ghdl iverilog verilator)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_NOHASHDIR=1
build="${VEL_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  # CI builds without debug information: with it the tree takes about 14 GB, without it 0.6 GB.
  debug_info=ON
  [ "${CI:-}" = "true" ] && debug_info=OFF
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEL_DEBUG_INFO=$debug_info "$@"
fi
