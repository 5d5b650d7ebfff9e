#include <windows.h>
// The wave output's declarations use the system's types.
#include <mmsystem.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "host/threads.h"
#include "platform/sound/ending_wait.h"
#include "platform/sound/pcm_render.h"
#include "platform/sound/system_sink.h"
#include "platform/sound/wave_out_sink.h"

namespace vx {

namespace {

// How long opening the output may take before it counts as failed, and how long a stop waits
// for it to close.
constexpr auto kOpenLimit = std::chrono::seconds(2);
constexpr auto kStopLimit = std::chrono::milliseconds(500);
// A tune counts as stuck once the output has had this long to start and plays this much slower
// than it should.
constexpr auto kStartRoom = std::chrono::seconds(3);
constexpr double kSlowPace = 1.5;
// Buffers of 50 ms, four of them queued: the output never runs dry, and a stop is heard at once.
constexpr std::size_t kBuffers = 4;
constexpr std::size_t kBufferSamples = kSampleRate / 20;

}  // namespace

// One tune on the output. The worker thread owns the output; the player only waits on `changed`.
struct WaveOutToneSink::Playback {
  enum class Stage { Opening, Playing, Failed, Done };

  explicit Playback(std::vector<Tone> queue) : renderer(std::move(queue)) {}

  void moveTo(Stage next) {
    std::lock_guard lock(mutex);
    stage = next;
    changed.notify_all();
  }
  bool stopping() {
    std::lock_guard lock(mutex);
    return stopAsked || host::endingSignalNoted();
  }

  ToneRenderer renderer;  // the worker's alone
  std::mutex mutex;
  std::condition_variable changed;
  Stage stage = Stage::Opening;
  bool stopAsked = false;
};

namespace {

using Playback = WaveOutToneSink::Playback;

// The buffers handed to the output, each refilled from the renderer once the output is done
// with it.
class Buffers {
 public:
  explicit Buffers(HWAVEOUT out) : out_(out) {}
  // Hands buffer `i` the next samples; false once the tune has none left.
  bool queue(std::size_t i, ToneRenderer& renderer) {
    std::size_t count = renderer.render(samples_[i]);
    if (count == 0) return false;
    WAVEHDR& header = headers_[i];
    header = {};
    header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
    header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
    if (::waveOutPrepareHeader(out_, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    if (::waveOutWrite(out_, &header, sizeof header) != MMSYSERR_NOERROR) {
      ::waveOutUnprepareHeader(out_, &header, sizeof header);
      return false;
    }
    queued_[i] = true;
    return true;
  }
  // Takes back buffer `i` when the output is done with it; true when it did.
  bool takeBack(std::size_t i) {
    if (!queued_[i] || !(headers_[i].dwFlags & WHDR_DONE)) return false;
    ::waveOutUnprepareHeader(out_, &headers_[i], sizeof headers_[i]);
    queued_[i] = false;
    return true;
  }

 private:
  HWAVEOUT out_;
  std::array<std::array<std::int16_t, kBufferSamples>, kBuffers> samples_{};
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<bool, kBuffers> queued_{};
};

void openAndPlay(Playback& playback) {
  HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kSampleRate * 2;
  HWAVEOUT out = nullptr;
  if (!done || ::waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                             CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    if (done) ::CloseHandle(done);
    playback.moveTo(Playback::Stage::Failed);
    return;
  }
  playback.moveTo(Playback::Stage::Playing);
  {
    auto buffers = std::make_unique<Buffers>(out);
    std::size_t queued = 0;
    for (std::size_t i = 0; i < kBuffers; ++i)
      if (buffers->queue(i, playback.renderer)) ++queued;
    bool stopped = false;
    while (queued > 0) {
      ::WaitForSingleObject(done, static_cast<DWORD>(host::kEndingSignalPoll.count()));
      if (!stopped && playback.stopping()) {
        stopped = true;
        ::waveOutReset(out);  // every buffer comes back done
      }
      for (std::size_t i = 0; i < kBuffers; ++i)
        if (buffers->takeBack(i)) {
          --queued;
          if (!stopped && buffers->queue(i, playback.renderer)) ++queued;
        }
    }
  }
  ::waveOutClose(out);
  ::CloseHandle(done);
  playback.moveTo(Playback::Stage::Done);
}

}  // namespace

std::unique_ptr<ToneSink> makeSystemToneSink(Clock& clock) {
  return std::make_unique<WaveOutToneSink>(clock);
}

WaveOutToneSink::WaveOutToneSink(Clock& clock) : clock_(clock), fallback_(clock) {}

WaveOutToneSink::~WaveOutToneSink() { stop(); }

void WaveOutToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  stop();
  if (silent_) {
    fallback_.play(queue, foreground);
    return;
  }
  const auto start = clock_.now();
  const auto length = std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(queueSeconds(queue)));
  auto playback = std::make_shared<Playback>(queue);
  if (!host::startThreadWithoutSignals([playback] { openAndPlay(*playback); })) {
    silent_ = true;
    fallback_.play(queue, foreground);
    return;
  }
  std::unique_lock lock(playback->mutex);
  waitUnlessEnding(clock_, playback->changed, lock, start + kOpenLimit,
                   [&] { return playback->stage != Playback::Stage::Opening; });
  if (playback->stage != Playback::Stage::Playing && playback->stage != Playback::Stage::Done) {
    // Failed, or still opening: an output that opens late closes again at once.
    playback->stopAsked = true;
    lock.unlock();
    silent_ = true;
    if (foreground) clock_.sleepUntil(start + length);
    return;
  }
  current_ = playback;
  if (!foreground) return;
  const auto deadline =
      clock_.now() + kStartRoom + std::chrono::duration_cast<Clock::Duration>(length * kSlowPace);
  bool done = waitUnlessEnding(clock_, playback->changed, lock, deadline,
                               [&] { return playback->stage == Playback::Stage::Done; });
  if (!done && host::endingSignalNoted()) return;  // the run ends, and its stop closes the output
  current_.reset();
  if (!done) {
    playback->stopAsked = true;
    silent_ = true;
  }
}

void WaveOutToneSink::stop() {
  if (!current_) return;
  std::shared_ptr<Playback> playback = std::move(current_);
  std::unique_lock lock(playback->mutex);
  playback->stopAsked = true;
  if (!playback->changed.wait_for(lock, kStopLimit,
                                  [&] { return playback->stage == Playback::Stage::Done; }))
    silent_ = true;
}

}  // namespace vx
