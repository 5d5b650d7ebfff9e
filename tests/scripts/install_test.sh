#!/usr/bin/env bash
# Installs the program as the README says, into the ~/.local of a scratch HOME, twice, over a
# user's own table with a word in it: the table comes out of both installs as it went in, no
# installed file lands in the user's table directory, and the installed program still finds its
# sample for a user who has no table yet.
# Usage: install_test.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
cmake="$1"
source="$2"
work="$3"

# A fixed scratch HOME under the build tree, so that the prefix, and with it the build, stays the
# same from one run of the test to the next.
home="$work/home"
build="$work/build"
rm -rf "$home"
mkdir -p "$home" "$work/start"
trap 'rm -rf "$home"' EXIT
prefix="$home/.local"
user="$prefix/share/vx-dos"

source "$source/scripts/lib/checks.sh"
run() {  # run HOME INPUT: the installed program in an empty start directory
  (cd "$work/start" && env -i PATH=/usr/bin:/bin HOME="$1" LANG=C.UTF-8 \
    "$prefix/bin/vx-dos" --sound off <<<"$2" 2>&1)
}

mkdir -p "$user"
printf 'taught,       \xb1\xd0\xb9\x4c\r\n' >"$user/vx.dat"  # taught -> 教過
printf '""\r\n' >"$user/vx.ph"
cp -p "$user/vx.dat" "$work/table-before"

"$cmake" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
"$cmake" --build "$build" -j "$(nproc)" >/dev/null
for time in first second; do
  "$cmake" --install "$build" >/dev/null
  check "the $time install leaves the user's table as it was" \
    cmp -s "$user/vx.dat" "$work/table-before"
done

# Whatever a later rule installs, none of it may go into the user's table directory itself.
inside=$(grep -x "$user/[^/]*" "$build/install_manifest.txt" || true)
check "no file is installed into the user's table directory${inside:+: }$inside" test -z "$inside"

out=$(run "$home" $'taught||\nqvx-dos')
check "the user's word translates after the installs" holds "$out" $'taught||\n> 教過'

fresh="$work/fresh-home"
rm -rf "$fresh"
mkdir "$fresh"
out=$(run "$fresh" $'student||\nqvx-dos')
rm -rf "$fresh"
check "a new user's table is made from the installed sample" holds "$out" $'student||\n> 學生'

exit $((failures > 0))
