#!/usr/bin/env bash
# Builds VX-DOS and runs the whole test suite. Installs the packages the build and the tests need
# when they are missing. BUILD_DIR and CMAKE_ARGS choose another build (the sanitizer run).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ libgtest-dev libsdl2-dev libvterm-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
