#pragma once

#include "platform/sound/output_sink.h"
#include "runtime/clock.h"

namespace vx {

// Plays tunes on the system's wave output (winmm's waveOut, which every Windows has), the samples
// rendered a few buffers ahead.
class WaveOutToneSink : public OutputToneSink {
 public:
  explicit WaveOutToneSink(Clock& clock);
};

}  // namespace vx
