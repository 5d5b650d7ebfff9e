#include "platform/sound/sdl_library.h"

#if VX_HAVE_SDL2

#include <dlfcn.h>

namespace vx {

namespace {

// The ALSA library reports every failed open on stderr; a machine without sound says nothing.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  // Kept loaded: SDL opens the same library later, and the handler is the library's own state.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto setHandler =
          reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    setHandler(ignoreAlsaError);
}

template <typename Function>
bool take(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::optional<SdlAudio> loadSdlAudio(const char* soname) {
  silenceAlsa();
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  SdlAudio sdl{};
  if (take(library, "SDL_SetHint", sdl.setHint) &&
      take(library, "SDL_InitSubSystem", sdl.initSubSystem) &&
      take(library, "SDL_QuitSubSystem", sdl.quitSubSystem) &&
      take(library, "SDL_OpenAudioDevice", sdl.openAudioDevice) &&
      take(library, "SDL_PauseAudioDevice", sdl.pauseAudioDevice) &&
      take(library, "SDL_CloseAudioDevice", sdl.closeAudioDevice) &&
      take(library, "SDL_TLSCleanup", sdl.tlsCleanup))
    return sdl;
  dlclose(library);
  return std::nullopt;
}

}  // namespace vx

#endif
