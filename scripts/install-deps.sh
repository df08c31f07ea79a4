#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Runs apt-get through sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libssl-dev libdeflate-dev libisal-dev zlib1g-dev rapidjson-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3-dev pybind11-dev python3-pytest python3-pip python3-venv python3-build
  python3-hypothesis python3-mypy python3-jsonschema python3-distributed python3-pandas git
  man-db mandoc zsh fish chromium
  doxygen
)
# The Windows x64 cross build and Wine, to run its tests; XCAD_WITH_WINDOWS=0 skips them.
if [[ "${XCAD_WITH_WINDOWS:-1}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

sudo_cmd=()
if [[ "$(id -u)" != 0 ]]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
