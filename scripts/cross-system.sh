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
wine64=/usr/lib/wine/wine64
[[ -x "$wine64" ]] || wine64="$(command -v wine64 || command -v wine || true)"
export WINEDEBUG=-all
if [[ ! -x "$linux_tool" || ! -f "$windows_tool" || -z "$wine64" ]]; then
  echo "cross-system: both xcadmap builds and Wine are needed" >&2
  exit 1
fi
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

same_output() {  # same_output ARGS...: both builds print the same text
  local a b
  a="$(lin "$@" | tr -d '\r')" && b="$(win "$@" | tr -d '\r')" && [[ -n "$a" && "$a" == "$b" ]] ||
    { echo "linux: $a"; echo "windows: $b"; return 1; }
}
check "CE-derived stamp is the same" same_output stamp --ce "CESv1(x'0102')"
check "map-form stamp is the same" same_output stamp Name=Bracket "Label=$(printf 'caf\303\251')" Unset
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
