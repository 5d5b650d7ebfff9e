#include <cstddef>
#include <cstdint>

#include "runtime/music.h"
#include "state/errors.h"

// A music string either gives a queue of sane entries or is the illegal-function-call error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::Big5Text music(reinterpret_cast<const char*>(data), size);
  vx::MusicSettings settings;
  try {
    for (const vx::Tone& tone : vx::parseMusic(music, settings))
      if (tone.duration < 1 || tone.frequency < 0) __builtin_trap();
  } catch (const vx::RunError& error) {
    if (error.code != vx::ErrorCode::IllegalFunctionCall) __builtin_trap();
  }
  return 0;
}
