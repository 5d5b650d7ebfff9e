#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "host/ending_signal.h"
#include "platform/sound/pcm_render.h"
#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// One tune on a sound output. The worker thread owns the output; the player only waits on
// `changed`.
struct TunePlayback {
  enum class Stage { Opening, Playing, Failed, Done };

  TunePlayback(Clock& clock, std::vector<Tone> queue) : clock(clock), renderer(std::move(queue)) {}

  void moveTo(Stage next) {
    std::lock_guard lock(mutex);
    stage = next;
    changed.notify_all();
  }
  // True once a stop is asked, or a signal asks the run to end.
  bool stopping() {
    std::lock_guard lock(mutex);
    return stopAsked || host::endingSignalNoted();
  }

  Clock& clock;
  ToneRenderer renderer;  // the output's alone once it plays

  std::mutex mutex;
  std::condition_variable changed;
  Stage stage = Stage::Opening;
  Clock::Duration tail{};  // the silence played after the tune, set before the stage is Playing
  std::optional<Clock::Instant> firstTake;  // when the output first took samples, where it tells
  bool stopAsked = false;
};

// The system's part of playing a tune: opening its sound output, feeding it, closing it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Readies what the output needs before its first tune; false when this system has none.
  virtual bool load() = 0;
  // Run on a worker thread of its own: opens the output (the playback then Playing, or Failed),
  // sounds the tune until all of it has gone out or a stop is asked, closes the output and moves
  // the playback to Done.
  virtual void play(TunePlayback& playback) = 0;
};

}  // namespace vx
