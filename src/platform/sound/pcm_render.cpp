#include "platform/sound/pcm_render.h"

#include <algorithm>

namespace vx {

namespace {

std::uint64_t samplesOf(const Tone& tone) {
  return tone.duration > 0 ? static_cast<std::uint64_t>(tone.duration) * kSamplesPerUnit : 0;
}

}  // namespace

int timerDivider(int frequency) {
  if (frequency <= 0) return 0;
  return std::max(1, kTimerClock / frequency);
}

double soundingFrequency(int frequency) {
  int divider = timerDivider(frequency);
  return divider == 0 ? 0.0 : static_cast<double>(kTimerClock) / divider;
}

ToneRenderer::ToneRenderer(std::vector<Tone> queue) : queue_(std::move(queue)) {
  for (const Tone& tone : queue_) total_ += samplesOf(tone);
  startEntry();
}

void ToneRenderer::startEntry() {
  // Empty entries take no time; skip them so that finished() is true right after the last sample.
  while (entry_ < queue_.size() && samplesOf(queue_[entry_]) == 0) ++entry_;
  if (finished()) return;
  const Tone& tone = queue_[entry_];
  position_ = 0;
  length_ = samplesOf(tone);
  divider_ = timerDivider(tone.frequency);
  // A pitch above the Nyquist limit cannot be drawn at this rate and is inaudible anyway.
  if (divider_ != 0 && soundingFrequency(tone.frequency) > kSampleRate / 2.0) divider_ = 0;
}

std::size_t ToneRenderer::render(std::span<std::int16_t> out) {
  std::size_t written = 0;
  while (written < out.size() && !finished()) {
    std::uint64_t count = std::min<std::uint64_t>(out.size() - written, length_ - position_);
    std::int16_t* to = out.data() + written;
    if (divider_ == 0) {
      std::fill_n(to, count, std::int16_t{0});
    } else {
      // Half periods elapsed at sample n: n * 2 * clock / (divider * rate), kept in integers so
      // that the wave never drifts over a long tone.
      const std::int64_t numerator = 2LL * kTimerClock;
      const std::int64_t denominator = divider_ * kSampleRate;
      for (std::uint64_t i = 0; i < count; ++i) {
        auto n = static_cast<std::int64_t>(position_ + i);
        bool high = (n * numerator / denominator) % 2 == 0;
        to[i] = high ? kSquareAmplitude : static_cast<std::int16_t>(-kSquareAmplitude);
      }
    }
    written += count;
    position_ += count;
    if (position_ == length_) {
      ++entry_;
      startEntry();
    }
  }
  return written;
}

std::vector<std::int16_t> renderTones(const std::vector<Tone>& queue) {
  ToneRenderer renderer(queue);
  std::vector<std::int16_t> samples(renderer.totalSamples());
  renderer.render(samples);
  return samples;
}

}  // namespace vx
