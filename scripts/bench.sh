#!/usr/bin/env bash
# Builds the benchmarks, makes the word tables when they are missing (scripts/bench-tables.sh)
# and runs them; extra arguments go to the benchmark program (--benchmark_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh cmake g++ pkg-config libbenchmark-dev libmarisa-dev \
  libdatrie-dev darts
[ -f build/bench-tables/1000000/vx.dat ] || bash scripts/bench-tables.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target vx-bench
VX_BENCH_TABLES="$PWD/build/bench-tables" build-bench/vx-bench "$@"
