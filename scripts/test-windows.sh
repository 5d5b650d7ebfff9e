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
# Now and then Wine fails to start a test's process at all (it ends at once with nothing written,
# seen in about one run of the suite in five); such a test is run once more, and a test that fails
# twice fails the run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2

# The program needs no DLL but those every Windows has.
imports="$(x86_64-w64-mingw32-objdump -p "$build/vx-dos.exe" | sed -n 's/^\s*DLL Name: //p')"
if unexpected="$(grep -viE '^(kernel32|user32|advapi32|shell32|msvcrt|ntdll|winmm|ole32)\.dll$' \
  <<<"$imports")"; then
  echo "vx-dos.exe imports DLLs that not every Windows has: $unexpected" >&2
  exit 1
fi

# The zip holds the program, the sample table, the README and the licence.
cmake --build "$build" --target package >/dev/null
zip="$(ls "$build"/vx-dos-*-win64.zip)"
entries="$(cd "$build" && cmake -E tar tf "$(basename "$zip")")"
for entry in vx-dos.exe sample/vx.dat sample/vx.ph README.txt LICENSE; do
  grep -qx "$entry" <<<"$entries" || { echo "$zip lacks $entry" >&2; exit 1; }
done

# The program's runs end to end (a redirected dialogue, a console session read through libvterm)
# are driven under wine from a POSIX build of the test suite, pointed at this build's program.
bash scripts/install-packages.sh pkg-config libncurses-dev libgtest-dev libvterm-dev
native="${NATIVE_BUILD_DIR:-build-wine-driver}"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=ON \
  -DVX_WINDOWS_PROGRAM="$PWD/$build/vx-dos.exe" >/dev/null
cmake --build "$native" -j "$(nproc)" --target vx-tests
ctest --test-dir "$native" -R '^WineRunTest\.' --output-on-failure
