#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB), checks its files and that it depends on the package
# of every library the program links, unpacks it into a scratch root, and runs the unpacked
# program as a new user would: in a directory without vx.dat with a scratch HOME, and then with
# --data naming a table of its own; then the same from `cmake --install` into a prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh cmake g++ pkg-config libncurses-dev libsdl2-dev dpkg-dev file lintian

build="${BUILD_DIR:-build-package}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/vx-dos_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(echo "$build"/vx-dos_*.deb)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

source scripts/lib/checks.sh

for file in usr/bin/vx-dos usr/share/vx-dos/sample/vx.dat usr/share/vx-dos/sample/vx.ph \
  usr/share/man/man1/vx-dos.1.gz usr/share/doc/vx-dos/README.md usr/share/doc/vx-dos/copyright \
  usr/share/doc/vx-dos/changelog.gz usr/share/lintian/overrides/vx-dos; do
  check "the package holds /$file" test -f "$root/$file"
done

# As a distribution would take it: every error and warning is a failure unless overridden with
# a reason (packaging/debian/lintian-overrides).
lintian_report=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1) &&
  lintian_status=0 || lintian_status=$?
echo "$lintian_report"
check "lintian finds no error or warning" test "$lintian_status" -eq 0

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each library the program names itself, found where the loader finds it.
for name in $(readelf -d "$root/usr/bin/vx-dos" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  # ldd names the dynamic loader by its path alone, without an arrow.
  library=$(ldd "$root/usr/bin/vx-dos" |
    awk -v name="$name" '$1 == name && $2 == "=>" { print $3 } $1 ~ ("/" name "$") { print $1 }')
  package=$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(realpath "$library")")
  package=${package%%:*}
  check "$name is depended on ($package)" holds "$depends" "$package"
done

# Sound is loaded when a tune plays: the package recommends SDL2's runtime and needs it not.
check "SDL2's runtime is recommended" holds "$(dpkg-deb -f "$deb" Recommends)" libsdl2-2.0-0
check "SDL2 is not linked" test -z "$(readelf -d "$root/usr/bin/vx-dos" | grep -i sdl)"

program="$root/usr/bin/vx-dos"
sample="$root/usr/share/vx-dos/sample"
start="$scratch/start"
mkdir -p "$start" "$scratch/home"
run() {  # run INPUT ARGUMENTS...: the unpacked program in $start with a scratch HOME
  local input="$1"
  shift
  (cd "$start" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 \
    "$program" --sound off "$@" <<<"$input")
}

out=$(run $'student||\n\\\\ ㄟ..[ruler] 就是 [尺] 的意思\nruler||\nqvx-dos' 2>&1) && status=0 || status=$?
echo "$out"
user="$scratch/home/.local/share/vx-dos"
check "banner" holds "$out" "啟動 VX-DOS Version 1.0"
check "a translation from the installed sample" holds "$out" "$start>student||"$'\n'"> 學生"
check "a teaching command" holds "$out" "ruler是尺呀.."
check "the word taught translates" holds "$out" "$start>ruler||"$'\n'"> 尺"
check "qvx-dos ends with status 0" test "$status" -eq 0
check "the user's table holds the sample and the word" \
  cmp -s "$user/vx.dat" <(cat "$sample/vx.dat"; printf 'ruler,        \xa4\xd8\r\n')
check "the start directory is left as it was" test -z "$(ls -A "$start")"

mkdir "$scratch/table"
cp "$sample/vx.dat" "$sample/vx.ph" "$scratch/table/"
out=$(run $'apple||\n\\\\ ㄟ..[eraser] 就是 [橡皮擦] 的意思\neraser ruler||\nqvx-dos' \
  --data ../table 2>&1) && status=0 || status=$?
echo "$out"
check "banner with --data" holds "$out" "啟動 VX-DOS Version 1.0"
check "a translation from the named table" holds "$out" "$start>apple||"$'\n'"> 蘋果"
check "a teaching command into the named table" holds "$out" "eraser是橡皮擦呀.."
check "the named table, not the user's, translates" holds "$out" "eraser ruler||"$'\n'"> 橡皮擦"$'\n'
check "qvx-dos ends with status 0 with --data" test "$status" -eq 0
check "the word went into the named table" \
  cmp -s "$scratch/table/vx.dat" <(cat "$sample/vx.dat"; printf 'eraser,       \xbe\xf3\xa5\xd6\xc0\xbf\r\n')

# The same program installed into a prefix of its own finds the sample there.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
program="$scratch/prefix/bin/vx-dos"
rm -rf "$scratch/home"
out=$(run $'student||\nqvx-dos' 2>&1) && status=0 || status=$?
check "cmake --install: the installed program translates with its sample" \
  holds "$out" "$start>student||"$'\n'"> 學生"
check "cmake --install: the manual page" test -f "$scratch/prefix/share/man/man1/vx-dos.1.gz"
check "cmake --install: the user's table is made" test -f "$user/vx.ph"
check "cmake --install: no lintian overrides outside the package" \
  test ! -e "$scratch/prefix/share/lintian"

echo "package: $passes passed, $failures failed"
exit $((failures > 0))
