#include "platform/sound/device_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/sound/pcm_render.h"
#include "support/captured_output.h"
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
  DeviceToneSink sink;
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
  DeviceToneSink sink;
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
  std::filesystem::path output;
  std::optional<ScopedVariable> driver, file;
};

TEST_F(DiskDeviceTest, TheDeviceGetsTheRenderedTune) {
  DeviceToneSink sink;
  sink.play(kShortTune, true);
  EXPECT_FALSE(sink.silent());
  std::ifstream in(output, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  std::vector<std::int16_t> tune = renderTones(kShortTune);
  ASSERT_GE(samples.size(), tune.size());
  EXPECT_TRUE(std::equal(tune.begin(), tune.end(), samples.begin()));
  EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(tune.size()), samples.end(),
                          [](std::int16_t s) { return s == 0; }));
}

TEST_F(DiskDeviceTest, AStuckDeviceIsLeftBehindAtTheDeadline) {
  ScopedVariable delay("SDL_DISKAUDIODELAY", "600000");  // ten minutes for each buffer
  DeviceToneSink sink;
  sink.play(kShortTune, true);
  EXPECT_TRUE(sink.silent());
  sink.play(kShortTune, true);  // no second try on the stuck device
  sink.stop();
}

}  // namespace
}  // namespace vx
