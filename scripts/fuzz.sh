#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 20) from its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_PER_TARGET:-20}"
bash scripts/install-packages.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target $(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//') >/dev/null
for target in build-fuzz/fuzz/*_fuzz; do
  corpus="$PWD/build-fuzz/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  "$target" -max_total_time="$seconds" -max_len=512 "$corpus" 2>&1 | tail -n 2
done
