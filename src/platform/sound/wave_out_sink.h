#pragma once

#include <memory>

#include "platform/sound/silent_sink.h"
#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// Plays tunes on the system's wave output (winmm's waveOut, which every Windows has), opened for
// each tune and closed after it, the samples rendered a few buffers ahead. The first open that
// fails turns the sink silent (timing kept) for the rest of the run, and so does an output that
// has not finished a tune by its deadline. Every wait is timed on `clock`.
class WaveOutToneSink : public ToneSink {
 public:
  explicit WaveOutToneSink(Clock& clock);
  ~WaveOutToneSink() override;
  WaveOutToneSink(const WaveOutToneSink&) = delete;
  WaveOutToneSink& operator=(const WaveOutToneSink&) = delete;

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override;

  // True once the sink has fallen back to keeping the timing silently.
  bool silent() const { return silent_; }

  struct Playback;

 private:
  Clock& clock_;
  std::shared_ptr<Playback> current_;
  SilentToneSink fallback_;
  bool silent_ = false;
};

}  // namespace vx
