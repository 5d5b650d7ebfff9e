#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/big5_literal.h"

namespace vx::bench {

// The directory of the benchmark's table of `records` records, made by scripts/bench-tables.sh:
// $VX_BENCH_TABLES/N, else build/bench-tables/N in the source tree.
inline std::string tableDirectory(long records) {
  const char* root = std::getenv("VX_BENCH_TABLES");
  std::string base = root ? root : std::string(VX_SOURCE_DIR) + "/build/bench-tables";
  return base + "/" + std::to_string(records);
}

// Whether that table is there; a run without it is skipped, saying how to make it.
inline bool haveTable(benchmark::State& run, long records) {
  if (std::filesystem::exists(tableDirectory(records) + "/vx.dat")) return true;
  run.SkipWithError("no table: run scripts/bench-tables.sh");
  return false;
}

// The program the benchmarks start: this build's, or another build of it (an older one, say)
// when VX_BENCH_PROGRAM names one.
inline const char* programUnderTest() {
  const char* other = std::getenv("VX_BENCH_PROGRAM");
  return other ? other : VX_BINARY;
}

// A translation request of 255 bytes: English words and a Chinese sentence, as a user types them.
inline const Big5Text& requestLine() {
  static const Big5Text line = [] {
    Big5Text text = "|| the student said that a good book is worth more than gold and "_ascii +
                    big5("學生說一本好書比黃金更有價值,老師也同意") +
                    " every morning she reads the news before school "_ascii;
    while (text.size() < 255) text += text;
    text.resize(255);
    return text;
  }();
  return line;
}

// One start-up in a fresh process: the table of `directory` loaded with its index kept in
// `cache`, then a teaching command when `teach`, and the time and memory they took.
struct StartFigures {
  double loadMilliseconds = 0;
  double teachMilliseconds = 0;
  double peakBytes = 0;     // the most resident memory the process had, mapped files included
  double privateBytes = 0;  // memory of its own after the load: heap and written pages
  double records = 0;
};
StartFigures probeStart(const std::string& directory, const std::string& cache, bool teach);

// Runs the probe when the program was started for it; false otherwise.
bool runProbe(int argc, char** argv);

}  // namespace vx::bench
