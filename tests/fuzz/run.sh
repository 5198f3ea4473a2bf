#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for the given number of seconds (default 60), seeded from tests/fixtures and the shipped
# device database, with the target's dictionary (tests/fuzz/<target>.dict) where there is one. A
# report stops the run with its crash file under build-fuzz/findings/<target>/; turn each finding
# into a fixture of the normal test suites.
# Usage: tests/fuzz/run.sh [seconds] [target...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-60}
shift || true
build="${VEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEL_SANITIZE=address -DVEL_FUZZ=ON -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_sigdb fuzz_project fuzz_project_generation fuzz_fpgadb fuzz_dbgcfgini fuzz_app_arguments fuzz_radix_digits
           fuzz_frequency_values fuzz_string_helpers fuzz_legacy fuzz_vcd_import fuzz_version_file
           fuzz_firmware_package fuzz_probe_input fuzz_waves_cfg fuzz_keymap fuzz_settings_bundle
           fuzz_trigger_value fuzz_vivado_link_framing)
fi

# Seeds: the fixtures of each target's area.
seeds_of() {
  local f="$root/tests/fixtures"
  case "$1" in
    fuzz_sigdb) ls "$f"/sigdb/*.sdf ;;
    fuzz_project) ls "$f"/project/*.vpj ;;
    fuzz_vcd_import) ls "$f"/vcd/*.vcd "$f"/fuzz/vcd_import/* 2>/dev/null || true ;;
    fuzz_fpgadb) ls "$root"/resources/FpgaDb/FpgaDb.xml "$root"/resources/FpgaDb/xc7a35tcsg324-1.xml \
                    "$root"/resources/FpgaDb/xcku040-ffva1156-1-e.xml ;;
    *) ls "$f"/fuzz/"${1#fuzz_}"/* 2>/dev/null || true ;;
  esac
}

# The code under test saves settings: keep them away from the user's own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# What Qt's platform plugin and the font libraries keep until the end is not reported as a leak.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/tools/lsan.supp}"

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  while read -r seed; do
    [ -n "$seed" ] && cp -n "$seed" "$corpus/" 2>/dev/null || true
  done < <(seeds_of "$t")
  # A target's dictionary of tokens, when it has one.
  dict=()
  [ -f "$root/tests/fuzz/$t.dict" ] && dict=(-dict="$root/tests/fuzz/$t.dict")
  echo "== $t: ${seconds}s"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=25 -rss_limit_mb=4096 \
       "${dict[@]}" -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>"$build/$t.log"; then
    echo "!! $t reported a finding (log: $build/$t.log, inputs: $findings/)"
    tail -n 40 "$build/$t.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/$t.log" | tr '\n' ' '
    echo
    grep -E " cov: " "$build/$t.log" | tail -n 1
  fi
done
exit $status
