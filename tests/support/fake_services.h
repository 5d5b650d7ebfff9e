#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/music.h"
#include "runtime/shell.h"
#include "support/big5_bytes.h"

namespace vx::testing {

// A time of day that stays where a test puts it, and the host's steady time with every sleep
// passed over at once (a sound device's thread may read it too).
class FixedClock : public Clock {
 public:
  long hundredthsSinceMidnight() override { return hundredths; }
  Instant now() override { return std::chrono::steady_clock::now() + Duration(skipped_.load()); }
  bool sleepUntil(Instant end) override {
    if (Duration left = end - now(); left > Duration::zero()) skipped_ += left.count();
    return true;
  }
  long hundredths = 12 * 3600 * 100;

 private:
  std::atomic<Duration::rep> skipped_{0};
};

// Records the lines it is asked to run; `cd DIR` changes the directory it reports.
class FakeShell : public CommandRunner {
 public:
  CommandEnd run(const Big5Text& line) override {
    commands.push_back(line);
    if (line.bytes().starts_with("cd ")) directory = line.substr(3);
    return CommandEnd::Finished;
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
