#include "platform/sound/device_sink.h"

#if VX_HAVE_SDL2

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>

#include "platform/sound/pcm_render.h"
#include "platform/sound/sdl_library.h"

namespace vx {

namespace {

// The silence queued after a tune, in device buffers: a device holds at most a few of them, so
// once it has taken the silence it holds nothing of the tune and can be closed.
constexpr std::size_t kTailBuffers = 4;

// What the audio callback feeds the device from; the worker's and the callback's alone, but for
// `drained`, kept under the playback's mutex.
struct DeviceFeed {
  TunePlayback& playback;
  std::size_t tailLeft = 0;  // samples of the silence after the tune not yet taken
  bool taking = false;
  bool drained = false;  // the tune and the silence after it have gone to the device
};

void fillDeviceBuffer(void* userdata, Uint8* stream, int length) {
  auto* feed = static_cast<DeviceFeed*>(userdata);
  TunePlayback& playback = feed->playback;
  const bool first = !feed->taking;
  feed->taking = true;
  const auto now = playback.clock.now();
  std::span out(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  std::size_t count = playback.renderer.render(out);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), std::int16_t{0});
  if (playback.renderer.finished()) feed->tailLeft -= std::min(feed->tailLeft, out.size() - count);
  const bool drained = playback.renderer.finished() && feed->tailLeft == 0;
  if (!first && !drained) return;
  std::lock_guard lock(playback.mutex);
  if (first) playback.firstTake = now;
  if (drained && !feed->drained) {
    feed->drained = true;
    playback.changed.notify_all();
  }
}

class SdlAudioOutput : public AudioOutput {
 public:
  explicit SdlAudioOutput(const char* library) : library_(library) {}

  bool load() override {
    if (!sdl_) sdl_ = loadSdlAudio(library_);
    return sdl_.has_value();
  }

  void play(TunePlayback& playback) override {
    openAndPlay(playback);
    sdl_->tlsCleanup();  // SDL keeps its error text per thread, and this thread is not one of SDL's
  }

 private:
  void openAndPlay(TunePlayback& playback) {
    const SdlAudio& sdl = *sdl_;
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) {
      playback.moveTo(TunePlayback::Stage::Failed);
      return;
    }
    DeviceFeed feed{playback};
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = fillDeviceBuffer;
    wanted.userdata = &feed;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      sdl.quitSubSystem(SDL_INIT_AUDIO);
      playback.moveTo(TunePlayback::Stage::Failed);
      return;
    }
    feed.tailLeft = kTailBuffers * obtained.samples;
    playback.tail = std::chrono::duration_cast<Clock::Duration>(
        std::chrono::duration<double>(static_cast<double>(feed.tailLeft) / kSampleRate));
    playback.moveTo(TunePlayback::Stage::Playing);
    sdl.pauseAudioDevice(device, 0);
    {
      std::unique_lock lock(playback.mutex);
      playback.changed.wait(lock, [&] { return playback.stopAsked || feed.drained; });
    }
    // Closing drops what the device still holds: after the tail that is silence.
    sdl.closeAudioDevice(device);
    sdl.quitSubSystem(SDL_INIT_AUDIO);
    playback.moveTo(TunePlayback::Stage::Done);
  }

  const char* library_;
  std::optional<SdlAudio> sdl_;  // loaded at the first tune
};

}  // namespace

bool deviceSoundBuilt() { return true; }

DeviceToneSink::DeviceToneSink(Clock& clock, const char* library)
    : OutputToneSink(clock, std::make_shared<SdlAudioOutput>(library)) {}

}  // namespace vx

#else  // a build without SDL2: the timing alone

namespace vx {

namespace {

class NoAudioOutput : public AudioOutput {
 public:
  bool load() override { return false; }
  void play(TunePlayback&) override {}
};

}  // namespace

bool deviceSoundBuilt() { return false; }

DeviceToneSink::DeviceToneSink(Clock& clock, const char*)
    : OutputToneSink(clock, std::make_shared<NoAudioOutput>()) {}

}  // namespace vx

#endif
