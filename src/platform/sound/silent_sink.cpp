/*
 * Sums a queue's tone units into seconds and, for a foreground tune, sleeps that long on the
 * clock; a background tune returns at once.
 */
#include "platform/sound/silent_sink.h"

#include <chrono>

namespace vx {

double queueSeconds(const std::vector<Tone>& queue) {
  long units = 0;
  for (const Tone& tone : queue) units += tone.duration;
  return static_cast<double>(units) / kToneUnitsPerSecond;
}

void SilentToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  if (!foreground) return;
  auto length = std::chrono::duration<double>(queueSeconds(queue));
  clock_.sleepUntil(clock_.now() + std::chrono::duration_cast<Clock::Duration>(length));
}

}  // namespace vx
