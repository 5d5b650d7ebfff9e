#pragma once

#include <memory>

#include "platform/sound/silent_sink.h"
#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

struct SdlAudio;

// True when this build can play through a sound device.
bool deviceSoundBuilt();

// Plays tunes on the sound device, opened for each tune and closed after it. The first open that
// fails turns the sink silent (timing kept) for the rest of the run, and so does a device that
// has not finished a tune by its deadline: a machine without sound, or with a stuck device,
// neither prints anything nor hangs. The sound library is loaded when the first tune is about to
// play; without it the sink is silent from then on too. Every wait is timed on `clock`.
class DeviceToneSink : public ToneSink {
 public:
  explicit DeviceToneSink(Clock& clock, const char* library = "libSDL2-2.0.so.0");
  ~DeviceToneSink() override;
  DeviceToneSink(const DeviceToneSink&) = delete;
  DeviceToneSink& operator=(const DeviceToneSink&) = delete;

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override;

  // True once the sink has fallen back to keeping the timing silently.
  bool silent() const { return silent_; }

  struct Playback;

 private:
  Clock& clock_;
  const char* library_;
  std::unique_ptr<const SdlAudio> sdl_;  // loaded at the first tune
  std::shared_ptr<Playback> current_;
  SilentToneSink fallback_;
  bool silent_ = false;
};

}  // namespace vx
