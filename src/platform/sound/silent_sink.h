#pragma once

#include "runtime/music.h"

namespace vx {

// Keeps the tune's timing without making a sound.
class SilentToneSink : public ToneSink {
 public:
  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override {}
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
