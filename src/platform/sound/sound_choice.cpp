/*
 * Turns the choice text into a kind and builds the matching sink, or throws StartupFailure when
 * the text names none.
 */
#include "platform/sound/sound_choice.h"

#include "platform/sound/silent_sink.h"
#include "platform/sound/sound_kinds.h"
#include "platform/sound/system_sink.h"
#include "platform/sound/wav_sink.h"
#include "state/errors.h"

namespace vx {

std::unique_ptr<ToneSink> makeToneSink(const std::string& choice, Clock& clock,
                                       const std::string& configPlace) {
  std::optional<SoundKind> kind = soundKindOf(choice);
  // The choice as failures name it: "off" gives "--sound off", or "PATH:LINE: sound off" when it
  // came from the config file.
  std::string told = configPlace.empty() ? "--sound " + choice : configPlace + ": sound " + choice;
  if (!kind)
    throw StartupFailure{StartupFailure::Kind::CommandLine,
                         "vx-dos: " + told + ": " + expectedSoundKinds() + "\n"};
  switch (*kind) {
    case SoundKind::Device:
      return makeSystemToneSink(clock);
    case SoundKind::Off:
      return std::make_unique<MutedToneSink>();
    case SoundKind::WavFile:
      // A choice from the config file sets ownFileOnly, the stricter rules for opening.
      return WavToneSink::create(choice, told, !configPlace.empty());
  }
  return nullptr;
}

}  // namespace vx
