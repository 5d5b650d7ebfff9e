#include "platform/sound/output_sink.h"

#include <algorithm>
#include <chrono>

#include "host/threads.h"
#include "platform/sound/ending_wait.h"

namespace vx {

namespace {

// How long opening the output may take before it counts as failed, and how long a stop waits for
// the output to close.
constexpr auto kOpenLimit = std::chrono::seconds(2);
constexpr auto kStopLimit = std::chrono::milliseconds(500);
// A tune counts as stuck once the output has had this long to start (a sound server with an idle
// sink was seen to start a stream 2 s late) and to take the samples this much slower than they
// play.
constexpr auto kStartRoom = std::chrono::seconds(3);
constexpr double kSlowPace = 1.5;

using Stage = TunePlayback::Stage;

void askStop(TunePlayback& playback) {
  playback.stopAsked = true;
  playback.changed.notify_all();
}

}  // namespace

OutputToneSink::OutputToneSink(Clock& clock, std::shared_ptr<AudioOutput> output)
    : clock_(clock), output_(std::move(output)), fallback_(clock) {}

OutputToneSink::~OutputToneSink() { stop(); }

void OutputToneSink::play(const std::vector<Tone>& queue, bool foreground) {
  stop();
  if (silent_) {
    fallback_.play(queue, foreground);
    return;
  }
  const auto start = clock_.now();
  const auto length = std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(queueSeconds(queue)));
  auto playback = std::make_shared<TunePlayback>(clock_, queue);
  // The worker and the threads the output makes take no signals: those belong to the main thread.
  if (!output_->load() ||
      !host::startThreadWithoutSignals([output = output_, playback] { output->play(*playback); })) {
    silent_ = true;
    fallback_.play(queue, foreground);
    return;
  }
  std::unique_lock lock(playback->mutex);
  waitUnlessEnding(clock_, playback->changed, lock, start + kOpenLimit,
                   [&] { return playback->stage != Stage::Opening; });
  if (playback->stage != Stage::Playing && playback->stage != Stage::Done) {
    // Failed, or still opening: an output that opens late closes again at once.
    askStop(*playback);
    lock.unlock();
    silent_ = true;
    if (foreground) clock_.sleepUntil(start + length);
    return;
  }
  current_ = playback;
  if (!foreground) return;
  const auto deadline =
      clock_.now() + kStartRoom +
      std::chrono::duration_cast<Clock::Duration>((length + playback->tail) * kSlowPace);
  bool done = waitUnlessEnding(clock_, playback->changed, lock, deadline,
                               [&] { return playback->stage == Stage::Done; });
  if (!done && host::endingSignalNoted()) return;  // the run ends, and its stop closes the output
  current_.reset();
  if (!done) {
    askStop(*playback);
    silent_ = true;
    return;
  }
  // An output that takes samples faster than it plays them (a sound server's deep buffer) has
  // taken the whole tune long before it has sounded it.
  if (!playback->firstTake) return;
  const auto sounded = std::min(*playback->firstTake + length, deadline);
  lock.unlock();
  clock_.sleepUntil(sounded);
}

void OutputToneSink::stop() {
  if (!current_) return;
  std::shared_ptr<TunePlayback> playback = std::move(current_);
  std::unique_lock lock(playback->mutex);
  askStop(*playback);
  if (!playback->changed.wait_for(lock, kStopLimit, [&] { return playback->stage == Stage::Done; }))
    silent_ = true;
}

}  // namespace vx
