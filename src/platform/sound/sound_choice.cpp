#include "platform/sound/sound_choice.h"

#include "platform/sound/silent_sink.h"

namespace vx {

std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, std::string& error) {
  if (choice == "auto") return std::make_unique<SilentToneSink>();
  if (choice == "off") return std::make_unique<MutedToneSink>();
  error = "vx-dos: --sound " + choice + ": writing a WAV file is not available in this build";
  return nullptr;
}

}  // namespace vx
