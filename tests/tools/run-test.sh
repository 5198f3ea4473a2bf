#!/usr/bin/env bash
# Runs one test program in a temporary folder of its own, removed afterwards (also after a crash).
# The program makes its private HOME, XDG and TMPDIR folders inside it itself
# (tests/support/OwnTestHome.cpp), as it does when started directly.
# System V segments that programs killed on purpose left under key files in that folder (their
# keys come from the files' inodes) are removed with it: left behind, a later test elsewhere whose
# key file gets an inode of the same low bits would meet them.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/veltest.XXXXXX") || exit 1
remove_left_segments() {
  command -v ipcs >/dev/null && command -v ipcrm >/dev/null || return 0
  local file dev ino key
  while IFS= read -r -d '' file; do
    dev=$(stat -c %d "$file" 2>/dev/null) || continue
    ino=$(stat -c %i "$file" 2>/dev/null) || continue
    # Qt's (and the program's) key: ftok(file, 'Q').
    key=$(printf '0x%08x' $(( (0x51 << 24) | ((dev & 0xff) << 16) | (ino & 0xffff) )))
    ipcs -m | awk -v k="$key" '$1 == k && $6 == 0 {print $2}' | while read -r id; do ipcrm -m "$id" 2>/dev/null; done
  done < <(find "$tmp" -name 'qipc_sharedmemory_*' ! -name '*.lock' -print0 2>/dev/null)
}
trap 'remove_left_segments; rm -rf "$tmp"' EXIT
unset VEL_TEST_TMP
TMPDIR="$tmp" "$@"
