#pragma once

#if VX_HAVE_SDL2

#include <SDL.h>

#include <optional>

namespace vx {

// SDL2's audio functions, taken from its runtime library when the first tune is about to play, so
// that a run that plays nothing (and `--version`, `--sound off`) never maps SDL2 and the dozens
// of libraries it needs.
struct SdlAudio {
  decltype(&SDL_SetHint) setHint;
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_TLSCleanup) tlsCleanup;
};

// The library named `soname`, which stays loaded for the rest of the run; nothing when it is not
// there or lacks a function. The ALSA library's messages are silenced first, when it is there.
std::optional<SdlAudio> loadSdlAudio(const char* soname);

}  // namespace vx

#endif
