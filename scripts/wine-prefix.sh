#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs under Wine: sets WINEPREFIX (the given one, or
# build/windows/wineprefix) and WINEDEBUG, and makes sure the prefix exists and has settled
# before any program runs in it, failing loudly otherwise.
#
# Why: each Wine program reads the name of its wineserver's folder from "$WINEPREFIX/wineserver"
# (Debian's Wine, when /run/user/<uid> is missing, as on this machine). Programs that start at
# once on a prefix where that file is not written yet race to write it, and the losers die before
# running with "fixed a temporary directory error, please try running the same command again" or
# "chdir to /tmp/wine-XXXXXX/server-...: No such file or directory", an empty output and exit
# status 1. Creating the prefix alone first, and waiting until its wineserver has finished the
# setup and exited, removes that race; programs may then run in parallel.
wine64=/usr/lib/wine/wine64
[[ -x "$wine64" ]] || wine64="$(command -v wine64 || command -v wine || true)"
wineserver=/usr/lib/wine/wineserver
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver || true)"
export WINEDEBUG="${WINEDEBUG:--all}"

# Runs a command, and every process it starts, without address-space randomization. Wine's
# preloader reserves fixed address ranges in each new process; with randomization a process now
# and then finds one of them taken and dies before it starts, which its parent sees as a failed
# CreateProcess (ERROR_INTERNAL_ERROR, 1359) or "cannot start". The personality is inherited by
# every child, so the test runners' own children (the tool under test, a consumer) get it too.
# Where the personality cannot be set, the command runs as it is.
wine_settled() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    setarch "$(uname -m)" -R "$@"
  else
    "$@"
  fi
}
export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wineprefix}"

wine_prefix_ready() {
  if [[ -z "$wine64" || -z "$wineserver" ]]; then
    echo "wine-prefix: Wine is needed (wine64 and wineserver)" >&2
    return 1
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One creator at a time: two scripts starting together would race as described above.
  (
    flock 9
    if [[ ! -s "$WINEPREFIX/wineserver" || ! -f "$WINEPREFIX/system.reg" ]]; then
      if ! "$wine64" wineboot -i >"$WINEPREFIX.log" 2>&1; then
        echo "wine-prefix: cannot create the Wine prefix $WINEPREFIX:" >&2
        sed 's/^/  /' "$WINEPREFIX.log" >&2
        exit 1
      fi
      # Wait for the prefix's setup to finish: the wineserver writes the registry and exits.
      "$wineserver" -w
    fi
    [[ -s "$WINEPREFIX/wineserver" && -f "$WINEPREFIX/system.reg" ]] || {
      echo "wine-prefix: the Wine prefix $WINEPREFIX is incomplete" >&2
      exit 1
    }
  ) 9>"$WINEPREFIX.lock"
}
