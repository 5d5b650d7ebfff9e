#include "platform/sound/sdl_library.h"

#if VX_HAVE_SDL2

#include "host/library.h"

namespace vx {

namespace {

// The ALSA library reports every failed open on stderr; a machine without sound says nothing.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  // Kept loaded: SDL opens the same library later, and the handler is the library's own state.
  std::optional<host::Library> alsa = host::Library::load("libasound.so.2");
  if (!alsa) return;
  if (auto setHandler =
          reinterpret_cast<int (*)(ErrorHandler)>(alsa->symbol("snd_lib_error_set_handler")))
    setHandler(ignoreAlsaError);
}

template <typename Function>
bool take(const host::Library& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.symbol(name));
  return function != nullptr;
}

}  // namespace

std::optional<SdlAudio> loadSdlAudio(const char* soname) {
  silenceAlsa();
  std::optional<host::Library> library = host::Library::load(soname);
  if (!library) return std::nullopt;
  SdlAudio sdl{};
  if (take(*library, "SDL_SetHint", sdl.setHint) &&
      take(*library, "SDL_InitSubSystem", sdl.initSubSystem) &&
      take(*library, "SDL_QuitSubSystem", sdl.quitSubSystem) &&
      take(*library, "SDL_OpenAudioDevice", sdl.openAudioDevice) &&
      take(*library, "SDL_PauseAudioDevice", sdl.pauseAudioDevice) &&
      take(*library, "SDL_CloseAudioDevice", sdl.closeAudioDevice) &&
      take(*library, "SDL_TLSCleanup", sdl.tlsCleanup))
    return sdl;
  library->unload();
  return std::nullopt;
}

}  // namespace vx

#endif
