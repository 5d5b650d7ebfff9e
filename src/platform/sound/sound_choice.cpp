#include "platform/sound/sound_choice.h"

#include "platform/sound/device_sink.h"
#include "platform/sound/silent_sink.h"
#include "platform/sound/wav_sink.h"

namespace vx {

std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock,
                                       std::string& error) {
  if (choice == "auto") {
    if (deviceSoundBuilt()) return std::make_unique<DeviceToneSink>(clock);
    return std::make_unique<SilentToneSink>(clock);
  }
  if (choice == "off") return std::make_unique<MutedToneSink>();
  if (namesWavFile(choice)) return WavToneSink::create(choice, error);
  error = "vx-dos: --sound " + choice + ": expected auto, off or a file name ending in .wav";
  return nullptr;
}

}  // namespace vx
