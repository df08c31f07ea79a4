#!/usr/bin/env bash
# The main job: runs the built tools on the bundled examples. Argument: the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
if [[ -x "$build/tools/xcadmap/xcadmap" ]]; then
  xcadmap="$build/tools/xcadmap/xcadmap"
  "$xcadmap" show examples/v12_assembly.json
  "$xcadmap" diff examples/v8_assembly.json examples/v12_assembly.json || [[ $? == 1 ]]
elif [[ -x "$build/tools/stamp-example/stamp-example" ]]; then
  "$build/tools/stamp-example/stamp-example"
else
  echo "nothing to run yet in $build" >&2
fi
