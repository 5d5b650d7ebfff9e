#include "platform/sound/device_sink.h"

#if VX_HAVE_SDL2

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "platform/sound/ending_wait.h"
#include "platform/sound/pcm_render.h"

#if VX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

// How long opening the device may take before it counts as failed, how long a tune may run past
// its length, and how long a stop waits for the device to close.
constexpr auto kOpenLimit = std::chrono::seconds(2);
constexpr auto kPlayMargin = std::chrono::seconds(1);
constexpr auto kStopLimit = std::chrono::milliseconds(500);

#if VX_HAVE_ALSA
// The ALSA library reports every failed open on stderr; a machine without sound says nothing.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

// One tune on the device. The worker thread owns the device; the player only waits on `changed`.
struct DeviceToneSink::Playback {
  enum class Stage { Opening, Playing, Failed, Done };

  explicit Playback(std::vector<Tone> queue) : renderer(std::move(queue)) {}

  void moveTo(Stage next) {
    std::lock_guard lock(mutex);
    stage = next;
    changed.notify_all();
  }

  ToneRenderer renderer;  // used by the audio callback alone once the device is open
  std::mutex mutex;
  std::condition_variable changed;
  Stage stage = Stage::Opening;
  bool stopAsked = false;
  bool rendered = false;  // the last sample has gone to the device
};

namespace {

using Playback = DeviceToneSink::Playback;

void fillDeviceBuffer(void* userdata, Uint8* stream, int length) {
  auto* playback = static_cast<Playback*>(userdata);
  std::span out(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  std::size_t count = playback->renderer.render(out);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), std::int16_t{0});
  if (playback->renderer.finished()) {
    std::lock_guard lock(playback->mutex);
    if (!playback->rendered) {
      playback->rendered = true;
      playback->changed.notify_all();
    }
  }
}

void openAndPlay(const std::shared_ptr<Playback>& playback) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    playback->moveTo(Playback::Stage::Failed);
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = fillDeviceBuffer;
  wanted.userdata = playback.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    playback->moveTo(Playback::Stage::Failed);
    return;
  }
  playback->moveTo(Playback::Stage::Playing);
  SDL_PauseAudioDevice(device, 0);
  {
    std::unique_lock lock(playback->mutex);
    playback->changed.wait(lock, [&] { return playback->stopAsked || playback->rendered; });
  }
  // Closing lets the device sound out what it already holds.
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  playback->moveTo(Playback::Stage::Done);
}

void runPlayback(const std::shared_ptr<Playback>& playback) {
  openAndPlay(playback);
  SDL_TLSCleanup();  // SDL keeps its error text per thread, and this thread is not one of SDL's
}

// The worker and the audio thread it makes take no signals: those belong to the main thread.
bool startWorker(const std::shared_ptr<Playback>& playback) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    std::thread([playback] { runPlayback(playback); }).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

}  // namespace

bool deviceSoundBuilt() { return true; }

DeviceToneSink::DeviceToneSink() {
#if VX_HAVE_ALSA
  snd_lib_error_set_handler(ignoreAlsaError);
#endif
}

DeviceToneSink::~DeviceToneSink() { stop(); }

void DeviceToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  stop();
  if (silent_) {
    fallback_.play(queue, foreground);
    return;
  }
  const auto start = Clock::now();
  const auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(queueSeconds(queue)));
  auto playback = std::make_shared<Playback>(queue);
  if (!startWorker(playback)) {
    silent_ = true;
    fallback_.play(queue, foreground);
    return;
  }
  std::unique_lock lock(playback->mutex);
  waitUnlessEnding(playback->changed, lock, start + kOpenLimit,
                   [&] { return playback->stage != Playback::Stage::Opening; });
  if (playback->stage != Playback::Stage::Playing) {
    // Failed, or still opening: a device that opens late closes again at once.
    playback->stopAsked = true;
    playback->changed.notify_all();
    lock.unlock();
    silent_ = true;
    if (foreground) sleepUnlessEnding(start + length);
    return;
  }
  current_ = playback;
  if (!foreground) return;
  const auto deadline = Clock::now() + length + kPlayMargin;
  bool done = waitUnlessEnding(playback->changed, lock, deadline,
                               [&] { return playback->stage == Playback::Stage::Done; });
  if (!done && endingSignalNoted()) return;  // the run ends, and its stop closes the device
  if (!done) {
    playback->stopAsked = true;
    playback->changed.notify_all();
    silent_ = true;
  }
  current_.reset();
}

void DeviceToneSink::stop() {
  if (!current_) return;
  std::shared_ptr<Playback> playback = std::move(current_);
  std::unique_lock lock(playback->mutex);
  playback->stopAsked = true;
  playback->changed.notify_all();
  if (!playback->changed.wait_for(lock, kStopLimit,
                                  [&] { return playback->stage == Playback::Stage::Done; }))
    silent_ = true;
}

}  // namespace vx

#else  // a build without SDL2: the timing alone

namespace vx {

struct DeviceToneSink::Playback {};

bool deviceSoundBuilt() { return false; }
DeviceToneSink::DeviceToneSink() : silent_(true) {}
DeviceToneSink::~DeviceToneSink() = default;
void DeviceToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  fallback_.play(queue, foreground);
}
void DeviceToneSink::stop() {}

}  // namespace vx

#endif
