#pragma once

#include <memory>
#include <string>

#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// The tone sink that --sound asks for (one of kSoundKinds), its waits on `clock`. A
// choice that cannot be honoured is a start-up failure that says why. `configPlace` is the
// config file's line ("PATH:LINE") when the choice came from there: the failure names it, and a
// WAV file is then written only as a regular file the user owns, or a new one.
std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock,
                                       const std::string& configPlace = {});

}  // namespace vx
