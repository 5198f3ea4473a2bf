#!/usr/bin/env bash
# Prints the path of the working copy of the sample project below the given build folder, the copy
# ./run.sh opens: the program writes the project's log, captures and exports beside the project, so
# the checkout's own sample stays untouched. The copy is made from examples/demo when it is not
# there yet; an existing copy, with whatever the user changed in it, is kept.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${1:?usage: sample-project.sh <build folder>}"
copy="$build/examples/demo"
if [ ! -f "$copy/demo.vpj" ]; then
  mkdir -p "$copy"
  cp "$root/examples/demo/demo.vpj" "$copy/demo.vpj"
fi
echo "$copy/demo.vpj"
