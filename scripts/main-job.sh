#!/usr/bin/env bash
# The main job: runs xcadmap on the bundled examples. Argument: the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
xcadmap="${1:-build/release}/tools/xcadmap/xcadmap"
"$xcadmap" show examples/v12_assembly.json
# diff answers 1 when the tables differ, as these two do.
"$xcadmap" diff examples/v8_assembly.json examples/v12_assembly.json || [[ $? == 1 ]]
