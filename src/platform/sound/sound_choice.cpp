#include "platform/sound/sound_choice.h"

#include "platform/sound/device_sink.h"
#include "platform/sound/silent_sink.h"
#include "platform/sound/wav_sink.h"
#include "state/errors.h"

namespace vx {

std::unique_ptr<ToneSink> makeToneSink(const std::string& choice) {
  if (choice == "auto") {
    if (deviceSoundBuilt()) return std::make_unique<DeviceToneSink>();
    return std::make_unique<SilentToneSink>();
  }
  if (choice == "off") return std::make_unique<MutedToneSink>();
  if (namesWavFile(choice)) return WavToneSink::create(choice);
  throw StartupFailure{
      StartupFailure::Kind::CommandLine,
      "vx-dos: --sound " + choice + ": expected auto, off or a file name ending in .wav\n"};
}

}  // namespace vx
