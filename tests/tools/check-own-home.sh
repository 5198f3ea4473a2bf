#!/usr/bin/env bash
# Suites started directly, as a developer does, with a HOME full of the user's files: they make
# their own home, leave the user's folders and the temporary folder as they found them, and a
# suite that needs an outside checker fails under CI=true when it is missing (skips otherwise).
# Usage: check-own-home.sh <suite that writes settings and the IP cache> <suite that needs xmllint>
set -u
writer=$1 checker=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velhome.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

user="$work/user" scratch="$work/tmp"
mkdir -p "$user/home/.config/Orvane" "$user/data/Orvane/VELDRIX Dashboard/ipcache/Zevod/23.1" "$scratch"
echo keep > "$user/home/.config/Orvane/VELDRIX Dashboard.conf"
echo keep > "$user/data/Orvane/VELDRIX Dashboard/ipcache/Zevod/23.1/entry"
listing() { (cd "$user" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

run() {
  env -u VEL_TEST_TMP -u QT_QPA_PLATFORM HOME="$user/home" XDG_CONFIG_HOME="$user/home/.config" \
      XDG_DATA_HOME="$user/data" XDG_CACHE_HOME="$user/home/.cache" TMPDIR="$scratch" "$@"
}

run env -u CI "$writer" > "$work/writer.out" 2>&1 || { cat "$work/writer.out"; fail "$writer failed"; }
[ "$(listing)" = "$before" ] || fail "$writer changed the user's folders"
[ -z "$(ls -A "$scratch")" ] || fail "$writer left $(ls -A "$scratch") in the temporary folder"

run env -u CI PATH=/nonexistent "$checker" > "$work/skip.out" 2>&1 || { cat "$work/skip.out"; fail "$checker failed without CI"; }
grep -q "SKIP.*xmllint is not installed" "$work/skip.out" || { cat "$work/skip.out"; fail "no skip without CI"; }
if run env CI=true PATH=/nonexistent "$checker" > "$work/ci.out" 2>&1; then
  cat "$work/ci.out"; fail "$checker passed under CI=true without xmllint"
fi
grep -q "FAIL.*xmllint is not installed, and CI runs every check" "$work/ci.out" || { cat "$work/ci.out"; fail "no failure naming the tool"; }
[ "$(listing)" = "$before" ] || fail "the user's folders changed"
echo "PASS"
