#!/usr/bin/env bash
# Builds VX-DOS for Windows with MinGW-w64 (cmake/mingw-w64.cmake) and runs its test suite under
# wine, headless, in a wine prefix of its own that is removed at the end, whatever the end.
# BUILD_DIR chooses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh cmake g++ mingw-w64 wine64 wine googletest

build="${BUILD_DIR:-build-win}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vx-wine-XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
finish() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A server that stays for the whole run (each test start then costs tens of milliseconds), started
# before the prefix is made, which would otherwise start one that ends when idle.
mkdir "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DVX_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
