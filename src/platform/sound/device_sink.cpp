#include "platform/sound/device_sink.h"

#if VX_HAVE_SDL2

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>

#include "host/threads.h"
#include "platform/sound/ending_wait.h"
#include "platform/sound/pcm_render.h"
#include "platform/sound/sdl_library.h"

namespace vx {

namespace {

// How long opening the device may take before it counts as failed, and how long a stop waits for
// the device to close.
constexpr auto kOpenLimit = std::chrono::seconds(2);
constexpr auto kStopLimit = std::chrono::milliseconds(500);
// A tune counts as stuck once the device has had this long to start (a sound server with an idle
// sink was seen to start a stream 2 s late) and to take the samples this much slower than they
// play.
constexpr auto kStartRoom = std::chrono::seconds(3);
constexpr double kSlowPace = 1.5;
// The silence queued after a tune, in device buffers: a device holds at most a few of them, so
// once it has taken the silence it holds nothing of the tune and can be closed.
constexpr std::size_t kTailBuffers = 4;

}  // namespace

// One tune on the device. The worker thread owns the device; the player only waits on `changed`.
struct DeviceToneSink::Playback {
  enum class Stage { Opening, Playing, Failed, Done };

  Playback(Clock& clock, const SdlAudio& sdl, std::vector<Tone> queue)
      : clock(clock), sdl(sdl), renderer(std::move(queue)) {}

  void moveTo(Stage next) {
    std::lock_guard lock(mutex);
    stage = next;
    changed.notify_all();
  }

  Clock& clock;
  const SdlAudio sdl;
  // Used by the audio callback alone once the device plays.
  ToneRenderer renderer;
  std::size_t tailLeft = 0;  // samples of the silence after the tune not yet taken
  bool taking = false;

  std::mutex mutex;
  std::condition_variable changed;
  Stage stage = Stage::Opening;
  std::size_t tailSamples = 0;  // set before the stage becomes Playing
  Clock::Instant firstTake;
  bool stopAsked = false;
  bool drained = false;  // the tune and the silence after it have gone to the device
};

namespace {

using Playback = DeviceToneSink::Playback;

void fillDeviceBuffer(void* userdata, Uint8* stream, int length) {
  auto* playback = static_cast<Playback*>(userdata);
  const bool first = !playback->taking;
  playback->taking = true;
  const auto now = playback->clock.now();
  std::span out(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  std::size_t count = playback->renderer.render(out);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), std::int16_t{0});
  if (playback->renderer.finished())
    playback->tailLeft -= std::min(playback->tailLeft, out.size() - count);
  const bool drained = playback->renderer.finished() && playback->tailLeft == 0;
  if (!first && !drained) return;
  std::lock_guard lock(playback->mutex);
  if (first) playback->firstTake = now;
  if (drained && !playback->drained) {
    playback->drained = true;
    playback->changed.notify_all();
  }
}

void openAndPlay(const std::shared_ptr<Playback>& playback) {
  const SdlAudio& sdl = playback->sdl;
  sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) {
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
  SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    sdl.quitSubSystem(SDL_INIT_AUDIO);
    playback->moveTo(Playback::Stage::Failed);
    return;
  }
  playback->tailLeft = playback->tailSamples = kTailBuffers * obtained.samples;
  playback->moveTo(Playback::Stage::Playing);
  sdl.pauseAudioDevice(device, 0);
  {
    std::unique_lock lock(playback->mutex);
    playback->changed.wait(lock, [&] { return playback->stopAsked || playback->drained; });
  }
  // Closing drops what the device still holds: after the tail that is silence.
  sdl.closeAudioDevice(device);
  sdl.quitSubSystem(SDL_INIT_AUDIO);
  playback->moveTo(Playback::Stage::Done);
}

void runPlayback(const std::shared_ptr<Playback>& playback) {
  openAndPlay(playback);
  playback->sdl
      .tlsCleanup();  // SDL keeps its error text per thread, and this thread is not one of SDL's
}

// The worker and the audio thread it makes take no signals: those belong to the main thread.
bool startWorker(const std::shared_ptr<Playback>& playback) {
  return host::startThreadWithoutSignals([playback] { runPlayback(playback); });
}

}  // namespace

bool deviceSoundBuilt() { return true; }

DeviceToneSink::DeviceToneSink(Clock& clock, const char* library)
    : clock_(clock), library_(library), fallback_(clock) {}

DeviceToneSink::~DeviceToneSink() { stop(); }

void DeviceToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  stop();
  if (silent_) {
    fallback_.play(queue, foreground);
    return;
  }
  const auto start = clock_.now();
  const auto length = std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(queueSeconds(queue)));
  if (!sdl_)
    if (auto sdl = loadSdlAudio(library_)) sdl_ = std::make_unique<const SdlAudio>(*sdl);
  if (!sdl_) {
    silent_ = true;
    fallback_.play(queue, foreground);
    return;
  }
  auto playback = std::make_shared<Playback>(clock_, *sdl_, queue);
  if (!startWorker(playback)) {
    silent_ = true;
    fallback_.play(queue, foreground);
    return;
  }
  std::unique_lock lock(playback->mutex);
  waitUnlessEnding(clock_, playback->changed, lock, start + kOpenLimit,
                   [&] { return playback->stage != Playback::Stage::Opening; });
  if (playback->stage != Playback::Stage::Playing) {
    // Failed, or still opening: a device that opens late closes again at once.
    playback->stopAsked = true;
    playback->changed.notify_all();
    lock.unlock();
    silent_ = true;
    if (foreground) clock_.sleepUntil(start + length);
    return;
  }
  current_ = playback;
  if (!foreground) return;
  const auto tail = std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(static_cast<double>(playback->tailSamples) / kSampleRate));
  const auto deadline = clock_.now() + kStartRoom +
                        std::chrono::duration_cast<Clock::Duration>((length + tail) * kSlowPace);
  bool done = waitUnlessEnding(clock_, playback->changed, lock, deadline,
                               [&] { return playback->stage == Playback::Stage::Done; });
  if (!done && host::endingSignalNoted()) return;  // the run ends, and its stop closes the device
  current_.reset();
  if (!done) {
    playback->stopAsked = true;
    playback->changed.notify_all();
    silent_ = true;
    return;
  }
  // A device that takes samples faster than it plays them (a sound server's deep buffer) has
  // taken the whole tune long before it has sounded it.
  const auto sounded = std::min(playback->firstTake + length, deadline);
  lock.unlock();
  clock_.sleepUntil(sounded);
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
struct SdlAudio {};

DeviceToneSink::DeviceToneSink(Clock& clock, const char* library)
    : clock_(clock), library_(library), fallback_(clock), silent_(true) {}
DeviceToneSink::~DeviceToneSink() = default;
void DeviceToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  fallback_.play(queue, foreground);
}
void DeviceToneSink::stop() {}

}  // namespace vx

#endif
