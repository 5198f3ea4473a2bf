#!/usr/bin/env bash
# Sets up this machine, builds VeldrixDashboard and starts it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="${VEL_BUILD_DIR:-$root/build}"
# VEL_RUN_PROGRAM names a program started in place of VeldrixDashboard, with nothing set up or built
# (the tests start a stand-in that tells what it was given).
if [ -n "${VEL_RUN_PROGRAM:-}" ]; then
  program=$VEL_RUN_PROGRAM
else
  "$root/scripts/setup.sh"
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake --build "$build" --target VeldrixDashboard
  program="$build/bin/VeldrixDashboard"
fi
# No USB bridge library on this platform: the program talks to the simulated probe bus unless the
# caller chose otherwise (an empty VELDRIX_USBHOST: a bus without probes).
export VELDRIX_USBHOST="${VELDRIX_USBHOST-sim}"
# Started without arguments on the simulated probe, the program opens the project the caller named
# in VELDRIX_SIM_PROJECT (whose debug core the simulated FPGA then holds for the whole run), else a
# working copy of the sample project in the build folder: its FPGA holds the sample's core until
# the program generates another project's core.
if [ $# -eq 0 ] && [ "$VELDRIX_USBHOST" = sim ]; then
  if [ -n "${VELDRIX_SIM_PROJECT:-}" ] && [ -f "$VELDRIX_SIM_PROJECT" ]; then
    set -- -project "$VELDRIX_SIM_PROJECT"
  else
    set -- -project "$("$root/scripts/sample-project.sh" "$build")"
  fi
fi
# Without a display (a headless machine) the program runs on a virtual X server, which nobody
# sees: VELDRIX_UNSEEN_DISPLAY tells it so. It then runs a script (-source <file>) and ends, its
# boxes answered by themselves; without a script it says that nothing is left to run and ends.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  VELDRIX_UNSEEN_DISPLAY=1 exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
