#!/bin/sh
# Times `xcadmap check` next to `xcadmap show` on one large envelope: wall time and peak resident
# memory of each, measured by /usr/bin/time, side by side.
#
#   bench/xcadmap_check_vs_show.sh [BUILD_DIR] [ENTRIES]
#
# BUILD_DIR (default build/release) holds the tool; ENTRIES (default 1,000,000) counts references
# and instances, one instance per reference. The JSON text is made by Python's standard library
# and wrapped by `xcadmap pack`, so that the envelope is the one the library writes. The logger
# switch is unset for both commands. Each command runs three times; the best time is printed,
# with the peak memory of that run.
set -eu

build=${1:-build/release}
entries=${2:-1000000}
tool=$build/tools/xcadmap/xcadmap
if [ ! -x "$tool" ]; then
  echo "no xcadmap in $build (build the release preset first)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

/usr/bin/python3 - "$entries" >"$work/table.json" <<'EOF'
import base64
import hashlib
import json
import sys

entries = int(sys.argv[1])


def stamp(text):
    return "V3:" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


references = []
for r in range(max(entries // 2, 1)):
    ref_id = f"assembly-{r:07d}.asm"
    references.append({
        "xCADId": ref_id,
        "TesmoId": f"PLM:ref:{r:07d}",
        "IsLocal": r != 0,
        "XCADSynchroStamp": stamp(f"reference {r}"),
        "CustomData": f"rev={r % 7}",
        "Instances": [{
            "xCADId": f"{ref_id}/part.prt:1",
            "TesmoId": f"PLM:ins:{r:07d}",
            "RefId": ref_id,
            "IsLocal": True,
            "XCADSynchroStamp": stamp(f"instance {r}"),
        }],
    })
json.dump({"version": 12, "References": references}, sys.stdout, separators=(",", ":"))
EOF
env -u ActivateXCADLogger "$tool" pack "$work/table.json" >"$work/table.envelope"
rm -f "$work/table.json"

# Runs `xcadmap COMMAND` on the envelope three times; prints "SECONDS KILOBYTES EXIT" of the
# fastest run.
measure() {
  best=""
  for run in 1 2 3; do
    set +e
    /usr/bin/time -f "%e %M" -o "$work/time" env -u ActivateXCADLogger "$tool" "$1" \
      "$work/table.envelope" >/dev/null 2>"$work/stderr"
    code=$?
    set -e
    figures="$(tail -n 1 "$work/time") $code"
    if [ -z "$best" ] || [ "$(echo "$figures $best" | awk '{print ($1 < $4)}')" = 1 ]; then
      best=$figures
    fi
  done
  echo "$best"
}

show=$(measure show)
check=$(measure check)
size=$(wc -c <"$work/table.envelope")
echo "$entries entries, envelope of $size bytes"
echo "$show" "$check" | awk '{
  printf "%-8s %10s %14s %6s\n", "command", "time (s)", "peak (KB)", "exit"
  printf "%-8s %10.2f %14d %6d\n", "show", $1, $2, $3
  printf "%-8s %10.2f %14d %6d\n", "check", $4, $5, $6
  printf "check/show: time %.2fx, peak memory %.2fx\n", $4 / $1, $5 / $2
}'
