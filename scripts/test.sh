#!/usr/bin/env bash
# Builds VX-DOS and runs the whole test suite. Installs the packages the build and the tests need
# when they are missing. BUILD_DIR and CMAKE_ARGS choose another build (the sanitizer run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh cmake g++ pkg-config libncurses-dev libgtest-dev libsdl2-dev \
  libvterm-dev sox python3 opencc mandoc pulseaudio pulseaudio-utils tmux

build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
