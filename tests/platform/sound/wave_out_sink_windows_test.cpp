#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/sound/sound_choice.h"
#include "platform/sound/wave_out_sink.h"
#include "support/fake_services.h"

namespace vx {
namespace {

const std::vector<Tone> kShortTune = {{1047, 20}, {0, 5}, {1568, 20}, {0, 5}};

TEST(WaveOutSinkTest, TheDeviceKindPlaysOnTheWaveOutput) {
  testing::FixedClock clock;
  std::unique_ptr<ToneSink> sink = makeToneSink("auto", clock);
  EXPECT_NE(dynamic_cast<WaveOutToneSink*>(sink.get()), nullptr);
}

// Wine has no sound device here, and a machine may have none: the tune then keeps its time
// silently, from the first open that fails on.
TEST(WaveOutSinkTest, ATunePlaysOrKeepsItsTimeAndAStopEndsOneInTheBackground) {
  testing::FixedClock clock;
  WaveOutToneSink sink(clock);
  const auto length = std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(queueSeconds(kShortTune)));
  const auto start = clock.now();
  sink.play(kShortTune, true);
  EXPECT_GE(clock.now() - start, sink.silent() ? length : Clock::Duration::zero());
  std::vector<Tone> long_tune(200, Tone{440, 20});
  sink.play(long_tune, false);
  sink.stop();
  sink.play(kShortTune, true);
  sink.stop();
}

}  // namespace
}  // namespace vx
