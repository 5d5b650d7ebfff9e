#pragma once

#include <memory>
#include <string>

#include "runtime/music.h"

namespace vx {

// The tone sink that --sound asks for: "auto", "off" or a WAV file. Nothing, with `error` set,
// when the choice cannot be honoured.
std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, std::string& error);

}  // namespace vx
