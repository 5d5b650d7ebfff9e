#pragma once

#include <memory>
#include <string>

#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// The tone sink that --sound asks for (one of kSoundKinds), its waits on `clock`. A
// choice that cannot be honoured is a start-up failure that says why.
std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock);

}  // namespace vx
