#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The ways --sound can play the tune.
enum class SoundKind { Device, Off, WavFile };

struct SoundKindName {
  SoundKind kind;
  std::string_view word;      // as the usage line writes it; FILE.wav: any name ending in .wav
  std::string_view expected;  // as a choice that names none of them is told
};

// The one list of --sound's kinds, in the order the usage line, --help, the manual page and the
// README give them (a test holds them to it); the first is the default.
inline constexpr SoundKindName kSoundKinds[] = {
    {SoundKind::Device, "auto", "auto"},
    {SoundKind::Off, "off", "off"},
    {SoundKind::WavFile, "FILE.wav", "a file name ending in .wav"},
};
inline constexpr std::string_view kDefaultSound = kSoundKinds[0].word;

// The kinds as the usage line gives them: auto|off|FILE.wav.
std::string soundKindsGrammar();
// What a choice that names no kind is told: "expected auto, off or a file name ending in .wav".
std::string expectedSoundKinds();
// Nothing for a choice that names no kind.
std::optional<SoundKind> soundKindOf(const std::string& choice);

}  // namespace vx
