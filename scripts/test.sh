#!/usr/bin/env bash
# Runs every test: the unit tests in the debug and the asan builds, and the fuzz runs.
# Compiler warnings are errors in these builds (and in the fuzz build of scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export XCAD_WARNINGS_AS_ERRORS=ON
jobs="$(nproc)"
for preset in debug asan; do
  echo "=== $preset build"
  cmake --preset "$preset" -DXCAD_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
# The Python package as a user installs it: pip over the source tree, offline, with the build's
# own backend (its CMake build kept in build/pip-wheel), into a fresh environment.
echo "=== xcadsession: pip install --no-build-isolation . into a fresh environment"
pip_env="$PWD/build/pip-check"
rm -rf "$pip_env"
/usr/bin/python3 -m venv --system-site-packages "$pip_env"
CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$pip_env/bin/python" -m pip install --quiet \
  --no-build-isolation --no-index --config-settings "build-dir=$PWD/build/pip-wheel" .
(cd / && "$pip_env/bin/python" -c "import importlib.metadata, xcadsession
assert importlib.metadata.version('xcadsession') == xcadsession.__version__
assert xcadsession.__file__.startswith('$pip_env/')
print('installed xcadsession', xcadsession.__version__)")
if [[ "${XCAD_WITH_WINDOWS:-1}" == 1 ]]; then
  echo "=== windows build"
  cmake --preset windows -DXCAD_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build --preset windows -j "$jobs"
  echo "=== windows tests (under Wine)"
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
  # Create the Wine prefix alone and let it settle before the tests start in parallel (see
  # scripts/wine-prefix.sh for the race this avoids).
  source scripts/wine-prefix.sh
  wine_prefix_ready
  # Without address-space randomization: see wine_settled in scripts/wine-prefix.sh.
  wine_settled ctest --preset windows -j "$jobs"
  echo "=== texts across the systems (Linux and Windows builds of xcadmap)"
  wine_settled scripts/cross-system.sh build/debug build/windows
fi
if [[ -x scripts/fuzz.sh ]]; then
  scripts/fuzz.sh
fi
