#!/usr/bin/env bash
# Runs one test program with a private HOME and XDG folders and the offscreen platform; the
# program's software version check asks a closed local port instead of the maker's site. The
# private TMPDIR also gives the test (and the programs it starts) a single-instance guard of its
# own: Qt names the shared memory and semaphore after files in the temporary folder.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/veltest.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime" "$tmp/tmp"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" VEL_TEST_TMP="$tmp" \
       QT_QPA_PLATFORM=offscreen VELDRIX_VERSION_URL=http://127.0.0.1:9/versions.xml \
       TMPDIR="$tmp/tmp"
"$@"
