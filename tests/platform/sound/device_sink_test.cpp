#include "platform/sound/device_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/clock/system_clock.h"
#include "platform/sound/pcm_render.h"
#include "support/captured_output.h"
#include "support/fake_services.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::ScopedVariable;

bool handlerIsDefault(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_DFL;
}

const std::vector<Tone> kShortTune = {{1047, 20}, {0, 5}, {1568, 20}, {0, 5}};

// ALSA with no configuration fails to open on any machine, and says so on stderr unless told
// not to.
TEST(DeviceSinkTest, AFailedOpenFallsSilentWithoutAWord) {
  if (!deviceSoundBuilt()) GTEST_SKIP() << "built without SDL2";
  ScopedVariable driver("SDL_AUDIODRIVER", "alsa");
  ScopedVariable config("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf");
  testing::FixedClock clock;
  DeviceToneSink sink(clock);
  std::string printed = testing::writtenTo({2}, [&] {
    sink.play(kShortTune, true);
    sink.play(kShortTune, true);
    sink.stop();
  });
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(sink.silent());
}

TEST(DeviceSinkTest, OnThisMachineItPrintsNothingAndLeavesTheSignalsAlone) {
  if (!deviceSoundBuilt()) GTEST_SKIP() << "built without SDL2";
  bool interruptDefault = handlerIsDefault(SIGINT), terminateDefault = handlerIsDefault(SIGTERM);
  // Rests only: on a machine that does have sound the test stays quiet too.
  const std::vector<Tone> rests = {{0, 20}, {0, 20}};
  testing::FixedClock clock;
  DeviceToneSink sink(clock);
  std::string printed = testing::writtenTo({2}, [&] {
    sink.play(rests, true);
    sink.play(rests, false);
    sink.stop();
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(handlerIsDefault(SIGINT), interruptDefault);
  EXPECT_EQ(handlerIsDefault(SIGTERM), terminateDefault);
  bool soundHere = std::filesystem::exists("/dev/snd") || std::getenv("PULSE_SERVER") ||
                   std::getenv("XDG_RUNTIME_DIR");
  if (!soundHere) {
    EXPECT_TRUE(sink.silent());
  }
}

// A machine without SDL2's runtime library: the tune keeps its time silently, and nothing is said.
TEST(DeviceSinkTest, WithoutTheSoundLibraryTheTuneKeepsItsTimeSilently) {
  if (!deviceSoundBuilt()) GTEST_SKIP() << "built without SDL2";
  testing::FixedClock clock;
  DeviceToneSink sink(clock, "libvx-no-such-sound-library.so.0");
  const auto length = std::chrono::duration<double>(queueSeconds(kShortTune));
  const auto start = clock.now();
  std::string printed = testing::writtenTo({2}, [&] { sink.play(kShortTune, true); });
  EXPECT_GE(clock.now() - start, length);
  EXPECT_TRUE(sink.silent());
  EXPECT_EQ(printed, "");
}

// SDL's file-writing driver stands in for a sound card: it takes the samples at the pace of a
// real device, or, with a long delay per buffer, hangs as a stuck device does.
class DiskDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!deviceSoundBuilt()) GTEST_SKIP() << "built without SDL2";
    output = std::filesystem::temp_directory_path() / ("vx-device-" + std::to_string(getpid()));
    driver.emplace("SDL_AUDIODRIVER", "disk");
    file.emplace("SDL_DISKAUDIOFILE", output.string());
  }
  void TearDown() override { std::filesystem::remove(output); }
  // The device got the rendered queue, which starts with a tone, sample for sample, and silence
  // after it. SDL feeds a device silence while it is paused, between the open and the start.
  void expectTheFileHolds(const std::vector<Tone>& queue) {
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    auto start =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    std::vector<std::int16_t> tune = renderTones(queue);
    ASSERT_GE(samples.end() - start, static_cast<std::ptrdiff_t>(tune.size()));
    EXPECT_TRUE(std::equal(tune.begin(), tune.end(), start));
    EXPECT_TRUE(std::all_of(start + static_cast<std::ptrdiff_t>(tune.size()), samples.end(),
                            [](std::int16_t s) { return s == 0; }));
  }
  std::filesystem::path output;
  std::optional<ScopedVariable> driver, file;
};

TEST_F(DiskDeviceTest, TheDeviceGetsTheRenderedTune) {
  testing::FixedClock clock;
  DeviceToneSink sink(clock);
  sink.play(kShortTune, true);
  EXPECT_FALSE(sink.silent());
  expectTheFileHolds(kShortTune);
}

// A device that takes samples as fast as they come (a sound server with a deep buffer) and one
// that takes them 1.4 times slower than they play: either way the tune sounds whole, and the
// wait lasts at least as long as the tune. The slow device's tune runs longer than a second
// past its length.
TEST_F(DiskDeviceTest, TheWholeTuneSoundsAndTheWaitLastsItsLengthAtAnyPace) {
  const std::vector<Tone> tune = {{1047, 500}, {0, 50}, {1568, 500}, {0, 50}, {1319, 100}};
  const auto length = std::chrono::duration<double>(queueSeconds(tune));
  for (const char* delay : {"0", "30"}) {
    SCOPED_TRACE(std::string("SDL_DISKAUDIODELAY=") + delay);
    ScopedVariable pace("SDL_DISKAUDIODELAY", delay);
    testing::FixedClock clock;
    DeviceToneSink sink(clock);
    const auto start = clock.now();
    sink.play(tune, true);
    EXPECT_GE(clock.now() - start, length);
    EXPECT_FALSE(sink.silent());
    sink.stop();
    expectTheFileHolds(tune);
  }
}

// On a clock ten times as fast the deadline comes within half a second, and the open still has
// 200 ms to finish.
TEST_F(DiskDeviceTest, AStuckDeviceIsLeftBehindAtTheDeadline) {
  ScopedVariable delay("SDL_DISKAUDIODELAY", "600000");  // ten minutes for each buffer
  SystemClock clock(10);
  DeviceToneSink sink(clock);
  sink.play(kShortTune, true);
  EXPECT_TRUE(sink.silent());
  sink.play(kShortTune, true);  // no second try on the stuck device
  sink.stop();
}

}  // namespace
}  // namespace vx
