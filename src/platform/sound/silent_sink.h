#pragma once

#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// Keeps the tune's timing on `clock` without making a sound.
class SilentToneSink : public ToneSink {
 public:
  explicit SilentToneSink(Clock& clock) : clock_(clock) {}
  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override {}

 private:
  Clock& clock_;
};

// Skips tunes altogether.
class MutedToneSink : public ToneSink {
 public:
  void play(const std::vector<Tone>&, bool) override {}
  void stop() override {}
};

// Length of a queue in seconds.
double queueSeconds(const std::vector<Tone>& queue);

}  // namespace vx
