#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/music.h"

namespace vx {

// The speaker's sound as PCM: 48 kHz, 16-bit, mono.
inline constexpr int kSampleRate = 48000;
inline constexpr int kSamplesPerUnit = kSampleRate / kToneUnitsPerSecond;
inline constexpr int kTimerClock = 1193180;  // the system timer's input clock, Hz
inline constexpr std::int16_t kSquareAmplitude = 8000;

// The timer divider that sounds a nominal frequency (1 193 180 / f, rounded down, at least 1).
int timerDivider(int frequency);
// The pitch that divider gives, in hertz.
double soundingFrequency(int frequency);

// Renders a note queue piece by piece, so that a long queue never has to sit in memory whole:
// each tone is a square wave at the timer's pitch starting on its high half, each silence is
// exact zeros.
class ToneRenderer {
 public:
  explicit ToneRenderer(std::vector<Tone> queue);

  // Fills `out` from where the last call stopped; returns how many samples it wrote, fewer than
  // asked only when the queue has ended.
  std::size_t render(std::span<std::int16_t> out);
  bool finished() const { return entry_ >= queue_.size(); }
  std::uint64_t totalSamples() const { return total_; }

 private:
  void startEntry();

  std::vector<Tone> queue_;
  std::uint64_t total_ = 0;
  std::size_t entry_ = 0;
  std::uint64_t position_ = 0;  // samples into the current entry
  std::uint64_t length_ = 0;    // samples of the current entry
  std::int64_t divider_ = 0;    // 0: the entry is silent
};

// The samples of a whole queue.
std::vector<std::int16_t> renderTones(const std::vector<Tone>& queue);

}  // namespace vx
