#pragma once

#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/music.h"
#include "runtime/shell.h"

namespace vx::testing {

class FixedClock : public Clock {
 public:
  long hundredthsSinceMidnight() override { return hundredths; }
  long hundredths = 12 * 3600 * 100;
};

// Records the lines it is asked to run; `cd DIR` changes the directory it reports.
class FakeShell : public CommandRunner {
 public:
  CommandEnd run(const Big5Text& line) override {
    commands.push_back(line);
    if (line.rfind("cd ", 0) == 0) directory = line.substr(3);
    return CommandEnd::Finished;
  }
  Big5Text currentDirectory() override { return directory; }
  std::vector<Big5Text> commands;
  Big5Text directory = "/home/user";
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
