#pragma once

#include <memory>

#include "platform/sound/audio_output.h"
#include "platform/sound/silent_sink.h"
#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// Plays tunes on a sound output, opened for each tune and closed after it. The first open that
// fails turns the sink silent (timing kept) for the rest of the run, and so does an output that
// has not finished a tune by its deadline or cannot be loaded: a machine without sound, or with a
// stuck device, neither prints anything nor hangs. Every wait is timed on `clock`.
class OutputToneSink : public ToneSink {
 public:
  OutputToneSink(Clock& clock, std::shared_ptr<AudioOutput> output);
  ~OutputToneSink() override;
  OutputToneSink(const OutputToneSink&) = delete;
  OutputToneSink& operator=(const OutputToneSink&) = delete;

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override;

  // True once the sink has fallen back to keeping the timing silently.
  bool silent() const { return silent_; }

 private:
  Clock& clock_;
  // Shared with the worker thread, which may outlive the sink when a stop times out.
  std::shared_ptr<AudioOutput> output_;
  std::shared_ptr<TunePlayback> current_;
  SilentToneSink fallback_;
  bool silent_ = false;
};

}  // namespace vx
