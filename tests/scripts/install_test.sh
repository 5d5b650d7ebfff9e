#!/usr/bin/env bash
# Installs the program as the README says, into the ~/.local of a scratch HOME, twice, over a
# user's own table with a word in it: the table comes out of both installs as it went in, no
# installed file lands in the user's table directory, and the installed program still finds its
# sample for a user who has no table yet. Then the uninstall target takes away what the installs
# put there and the directories they made, and leaves the user's table and files.
# Usage: install_test.sh CMAKE SOURCE_DIR WORK_DIR [BUILD_DIR]
# A BUILD_DIR given is installed from (its own install record is put back afterwards); without
# one the test configures and builds a tree of its own under WORK_DIR.
set -euo pipefail
cmake="$1"
source="$2"
work="$3"
build="${4:-}"

# A fixed scratch HOME under the build tree, so that the prefix, and with it the build, stays the
# same from one run of the test to the next.
home="$work/home"
rm -rf "$home" "$work/record"
mkdir -p "$home" "$work/start" "$work/record"
prefix="$home/.local"
user="$prefix/share/vx-dos"

if [ -n "$build" ]; then
  for record in install_manifest.txt install_directories.txt; do
    if [ -e "$build/$record" ]; then cp -p "$build/$record" "$work/record/"; fi
  done
  put_back() {
    rm -f "$build/install_manifest.txt" "$build/install_directories.txt"
    for record in "$work/record"/*; do
      if [ -e "$record" ]; then cp -p "$record" "$build/"; fi
    done
  }
else
  build="$work/build"
  "$cmake" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF >/dev/null
  "$cmake" --build "$build" -j "$(nproc)" >/dev/null
  rm -f "$build/install_manifest.txt" "$build/install_directories.txt"
  put_back() { :; }
fi
trap 'put_back; rm -rf "$home"' EXIT

source "$source/scripts/lib/checks.sh"
run() {  # run HOME INPUT: the installed program in an empty start directory
  (cd "$work/start" && env -i PATH=/usr/bin:/bin HOME="$1" LANG=C.UTF-8 \
    "$prefix/bin/vx-dos" --sound off <<<"$2" 2>&1)
}

mkdir -p "$user" "$prefix/bin" "$prefix/share/man"
printf 'taught,       \xb1\xd0\xb9\x4c\r\n' >"$user/vx.dat"  # taught -> 教過
printf '""\r\n' >"$user/vx.ph"
printf '#!/bin/sh\n' >"$prefix/bin/own-tool"
cp -p "$user/vx.dat" "$work/table-before"
before=$(cd "$prefix" && find . | sort)

for time in first second; do
  "$cmake" --install "$build" --prefix "$prefix" >/dev/null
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

check "the install puts no lintian overrides in the prefix" test ! -e "$prefix/share/lintian"

"$cmake" --build "$build" --target uninstall >/dev/null
after=$(cd "$prefix" && find . | sort)
check "the uninstall leaves the prefix as it was before the installs" test "$after" = "$before"
check "the uninstall leaves the user's table as it was" cmp -s "$user/vx.dat" "$work/table-before"
if [ "$after" != "$before" ]; then diff <(echo "$before") <(echo "$after") || true; fi

exit $((failures > 0))
