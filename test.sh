#!/usr/bin/env bash
# Sets up this machine, builds everything and runs every test suite with CTest.
# Extra arguments go to ctest (e.g. ./test.sh -L foundation).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build="${VEL_BUILD_DIR:-$root/build}"
cmake --build "$build"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
