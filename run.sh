#!/usr/bin/env bash
# Sets up this machine, builds VeldrixDashboard and starts it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --build "${VEL_BUILD_DIR:-$root/build}" --target VeldrixDashboard
program="${VEL_BUILD_DIR:-$root/build}/bin/VeldrixDashboard"
# No USB bridge library on this platform: the program talks to the simulated probe bus unless the
# caller chose otherwise (an empty VELDRIX_USBHOST: a bus without probes).
export VELDRIX_USBHOST="${VELDRIX_USBHOST-sim}"
# The simulated FPGA holds the debug core of the sample project unless the caller named another;
# started without arguments, the program opens that project.
export VELDRIX_SIM_PROJECT="${VELDRIX_SIM_PROJECT-$root/examples/demo/demo.vpj}"
if [ $# -eq 0 ] && [ "$VELDRIX_USBHOST" = sim ] && [ -f "$VELDRIX_SIM_PROJECT" ]; then
  set -- -project "$VELDRIX_SIM_PROJECT"
fi
# Without a display (a headless machine) the program runs on a virtual X server.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
