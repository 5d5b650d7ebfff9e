/*
 * Maps the option's text to one sink, testing the exact words before the file name's ending.
 */
#include "platform/sound/sound_choice.h"

#include "platform/sound/device_sink.h"
#include "platform/sound/silent_sink.h"
#include "platform/sound/wav_sink.h"
#include "state/errors.h"

namespace vx {

std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock) {
  if (choice == "auto") {
    if (deviceSoundBuilt()) return std::make_unique<DeviceToneSink>(clock);
    return std::make_unique<SilentToneSink>(clock);
  }
  if (choice == "off") return std::make_unique<MutedToneSink>();
  // create() opens the file now, so a bad path throws here, before any tune; other text, such as
  // "Off", reaches the throw below.
  if (namesWavFile(choice)) return WavToneSink::create(choice);
  throw StartupFailure{
      StartupFailure::Kind::CommandLine,
      "vx-dos: --sound " + choice + ": expected auto, off or a file name ending in .wav\n"};
}

}  // namespace vx
