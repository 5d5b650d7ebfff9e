/*
 * Builds the help and error wording from the kSoundKinds table and matches a choice against it, so
 * a kind's words are kept in one place.
 */
#include "platform/sound/sound_kinds.h"

#include <iterator>

#include "platform/sound/wav_sink.h"

namespace vx {

std::string soundKindsGrammar() {
  std::string grammar;
  for (const SoundKindName& name : kSoundKinds) {
    if (!grammar.empty()) grammar += '|';
    grammar += name.word;
  }
  return grammar;
}

std::string expectedSoundKinds() {
  std::string expected = "expected ";
  for (std::size_t i = 0; i < std::size(kSoundKinds); ++i) {
    // With three kinds, i = 1 gets ", " and i = 2, the last, " or ".
    if (i > 0) expected += i + 1 == std::size(kSoundKinds) ? " or " : ", ";
    expected += kSoundKinds[i].expected;
  }
  return expected;
}

std::optional<SoundKind> soundKindOf(const std::string& choice) {
  // Fixed words match exactly, so "AUTO" names no kind; the WavFile word only stands for a name.
  for (const SoundKindName& name : kSoundKinds)
    if (name.kind != SoundKind::WavFile && choice == name.word) return name.kind;
  if (namesWavFile(choice)) return SoundKind::WavFile;
  return std::nullopt;
}

}  // namespace vx
