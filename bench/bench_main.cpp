/*
 * Hands a probe run to runProbe before the benchmark library sees its arguments; otherwise runs
 * the registered benchmarks.
 */
#include <benchmark/benchmark.h>

#include "bench_tables.h"

int main(int argc, char** argv) {
  if (vx::bench::runProbe(argc, argv)) return 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
