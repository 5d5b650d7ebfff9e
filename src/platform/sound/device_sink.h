#pragma once

#include "platform/sound/output_sink.h"
#include "runtime/clock.h"

namespace vx {

// True when this build can play through a sound device.
bool deviceSoundBuilt();

// Plays tunes on the sound device through SDL2 audio. The sound library is loaded when the first
// tune is about to play; without it the sink is silent from then on, as after a failed open.
class DeviceToneSink : public OutputToneSink {
 public:
  explicit DeviceToneSink(Clock& clock, const char* library = "libSDL2-2.0.so.0");
};

}  // namespace vx
