#pragma once

#include <memory>
#include <string>

#include "runtime/clock.h"
#include "runtime/music.h"

namespace vx {

// The tone sink that --sound asks for: "auto", "off" or a WAV file, its waits on `clock`. Nothing,
// with `error` set, when the choice cannot be honoured.
std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock, std::string& error);

}  // namespace vx
