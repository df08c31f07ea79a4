#!/usr/bin/env bash
# Texts cross the systems: envelopes and stamps written by the Windows build (under Wine) open
# and compare equal in the Linux build, and the reverse. Arguments: the Linux and the Windows
# build folders. Prints "N passed, N failed" and exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
linux_build="${1:-build/debug}"
windows_build="${2:-build/windows}"
linux_tool="$linux_build/tools/xcadmap/xcadmap"
windows_tool="$windows_build/tools/xcadmap/xcadmap.exe"
if [[ ! -x "$linux_tool" || ! -f "$windows_tool" ]]; then
  echo "cross-system: both xcadmap builds are needed" >&2
  exit 1
fi
# The Wine prefix of the Windows build (unless WINEPREFIX names one), created and settled first.
[[ "$windows_build" == /* ]] || windows_build="$PWD/$windows_build"
export WINEPREFIX="${WINEPREFIX:-$windows_build/wineprefix}"
source scripts/wine-prefix.sh
wine_prefix_ready || exit 1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check NAME COMMAND...: the command must succeed
  local name="$1"
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    sed 's/^/  /' "$work/out" | head -20
  fi
}
win() { "$wine64" "$windows_tool" "$@"; }
# Like win, with Wine's own error messages on standard error (a crash, a failed start), which
# WINEDEBUG=-all hides: same_output shows them when a check fails.
win_traced() { WINEDEBUG=err+all "$wine64" "$windows_tool" "$@"; }
lin() { "$linux_tool" "$@"; }

for example in examples/v12_assembly.json examples/v8_assembly.json examples/v6_assembly.json; do
  name="$(basename "$example" .json)"
  win pack "$example" >"$work/$name.win.envelope"
  lin pack "$example" >"$work/$name.linux.envelope"
  check "$name: Windows envelope opens in Linux" lin diff "$example" "$work/$name.win.envelope"
  check "$name: Linux envelope opens in Windows" win diff "$example" "$work/$name.linux.envelope"
  check "$name: both envelopes equal as tables" lin diff "$work/$name.linux.envelope" \
    "$work/$name.win.envelope"
done
check "Windows reads the bundled envelope" win check examples/v12_assembly.envelope.txt

same_output() {  # same_output ARGS...: both builds succeed and print the same, non-empty text
  local side status
  for side in lin win; do
    if [[ $side == win ]]; then win_traced "$@"; else lin "$@"; fi >"$work/$side.out" 2>"$work/$side.err"
    echo $? >"$work/$side.status"
    tr -d '\r' <"$work/$side.out" >"$work/$side.text"
  done
  if [[ "$(cat "$work/lin.status")" == 0 && "$(cat "$work/win.status")" == 0 &&
    -s "$work/lin.text" ]] && cmp -s "$work/lin.text" "$work/win.text"; then
    return 0
  fi
  for side in lin win; do  # what each side printed, its standard error and its exit status
    echo "$side: exit status $(cat "$work/$side.status"), output: $(cat "$work/$side.text")"
    sed 's/^/  stderr: /' "$work/$side.err"
  done
  return 1
}
check "CE-derived stamp is the same" same_output stamp --ce "CESv1(x'0102')"
check "map-form stamp is the same" same_output stamp Name=Bracket "Label=$(printf 'caf\303\251')" Unset
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
