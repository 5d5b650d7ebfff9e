#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 20) from its corpus: the
# committed seeds of fuzz/corpus/TARGET and what earlier runs found, with fuzz/TARGET.dict, where
# there is one, so that a short run reaches the lines the Big5 phrases and markers route.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_PER_TARGET:-20}"
bash scripts/install-packages.sh clang libclang-rt-14-dev

# Quiet when it works; the whole output when it does not.
quietly() {
  local log
  log="$(mktemp)"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

quietly cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ=ON -DVX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build build-fuzz -j "$(nproc)" --target $(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
for target in build-fuzz/fuzz/*_fuzz; do
  name="$(basename "$target")"
  # New inputs go to the first directory, so the committed seeds stay as they are.
  found="$PWD/build-fuzz/corpus/$name"
  mkdir -p "$found"
  # Absolute paths: a target may change its directory before it reads them.
  options=(-max_total_time="$seconds" -max_len=512)
  [ -f "fuzz/$name.dict" ] && options+=(-dict="$PWD/fuzz/$name.dict")
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("$PWD/fuzz/corpus/$name")
  "$target" "${options[@]}" "$found" "${seeds[@]}" 2>&1 | tail -n 2
done
