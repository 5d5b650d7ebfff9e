#include <windows.h>
// The wave output's declarations use the system's types.
#include <mmsystem.h>

#include <array>
#include <memory>

#include "host/ending_signal.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/pcm_render.h"
#include "platform/sound/system_sink.h"
#include "platform/sound/wave_out_sink.h"

namespace vx {

namespace {

// Buffers of 50 ms, four of them queued: the output never runs dry, and a stop is heard at once.
constexpr std::size_t kBuffers = 4;
constexpr std::size_t kBufferSamples = kSampleRate / 20;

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

void openAndPlay(TunePlayback& playback) {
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
    playback.moveTo(TunePlayback::Stage::Failed);
    return;
  }
  playback.moveTo(TunePlayback::Stage::Playing);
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
  playback.moveTo(TunePlayback::Stage::Done);
}

class WaveOutput : public AudioOutput {
 public:
  bool load() override { return true; }
  void play(TunePlayback& playback) override { openAndPlay(playback); }
};

}  // namespace

std::unique_ptr<ToneSink> makeSystemToneSink(Clock& clock) {
  return std::make_unique<WaveOutToneSink>(clock);
}

WaveOutToneSink::WaveOutToneSink(Clock& clock)
    : OutputToneSink(clock, std::make_shared<WaveOutput>()) {}

}  // namespace vx
