#pragma once

#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/music.h"
#include "runtime/shell.h"
#include "support/big5_bytes.h"

namespace vx::testing {

class FixedClock : public Clock {
 public:
  long hundredthsSinceMidnight() override { return hundredths; }
  long hundredths = 12 * 3600 * 100;
};

// Records the lines it is asked to run; `cd DIR` changes the directory it reports.
class FakeShell : public CommandRunner {
 public:
  void run(const Big5Text& line) override {
    commands.push_back(line);
    if (line.bytes().starts_with("cd ")) directory = line.substr(3);
  }
  Big5Text currentDirectory() override { return directory; }
  std::vector<Big5Text> commands;
  Big5Text directory = "/home/user"_bytes;
};

class RecordingToneSink : public ToneSink {
 public:
  void play(const std::vector<Tone>& queue, bool foreground) override {
    played.push_back(queue);
    lastForeground = foreground;
  }
  void stop() override { ++stops; }
  std::vector<std::vector<Tone>> played;
  bool lastForeground = false;
  int stops = 0;
};

}  // namespace vx::testing
