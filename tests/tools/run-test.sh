#!/usr/bin/env bash
# Runs one test program in a temporary folder of its own, removed afterwards (also after a crash).
# The program makes its private HOME, XDG and TMPDIR folders inside it itself
# (tests/support/OwnTestHome.cpp), as it does when started directly.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/veltest.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
unset VEL_TEST_TMP
TMPDIR="$tmp" "$@"
