#include <benchmark/benchmark.h>

#include "support/dialogue.h"

namespace vx {
namespace {

// A line of 255 bytes that no test routes: every position is scanned for every phrase, and the
// line goes to the (fake) shell.
void BM_DispatchUnansweredLongLine(benchmark::State& run) {
  testing::Dialogue dialogue;
  Big5Text line;
  while (line.size() < 250) line += testing::screenOf("這是一行很長的文字 ");
  line.resize(255);
  for (auto _ : run) {
    dialogue.session.state.inputLine = line;
    dispatchLine(dialogue.session);
    dialogue.shell.commands.clear();
  }
  run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * 255);
}
BENCHMARK(BM_DispatchUnansweredLongLine);

}  // namespace
}  // namespace vx
