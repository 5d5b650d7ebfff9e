#pragma once

#include <memory>

#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// The tune on this system's sound output (SDL2 audio on POSIX, the wave output of Windows); where
// there is none, the timing kept silently.
std::unique_ptr<ToneSink> makeSystemToneSink(Clock& clock);

}  // namespace vx
