// The built program plays the song through a sound server of its own, a PulseAudio daemon with a
// null sink, and the sink's monitor is recorded: what a listener would have heard.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/device_sink.h"
#include "platform/sound/pcm_render.h"
#include "support/pcm_analysis.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::ScopedVariable;

// A program started in the background with its output in a file, ended at the end of the scope.
class BackgroundProgram {
 public:
  BackgroundProgram(std::vector<std::string> arguments, const std::string& output) {
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~BackgroundProgram() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

// Waits up to ten seconds for `ready`.
template <typename Condition>
bool waitFor(Condition ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::uintmax_t sizeOf(const std::string& path) {
  std::error_code missing;
  std::uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

// Tones split by a gap far shorter than the tune's rests (a client late with its samples) count as
// one note: their samples are summed.
std::vector<testing::Segment> notesOf(const std::vector<std::int16_t>& samples) {
  constexpr std::size_t kGap = 1000;
  std::vector<testing::Segment> notes;
  bool joinNext = false;
  for (const testing::Segment& segment : testing::segmentsOf(samples)) {
    if (!segment.tone) {
      joinNext = !notes.empty() && segment.length < kGap;
      continue;
    }
    if (joinNext && notes.back().hertz > 0 && std::abs(notes.back().hertz - segment.hertz) < 5) {
      notes.back().length += segment.length;
    } else {
      notes.push_back(segment);
    }
  }
  return notes;
}

class SongOnSoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!deviceSoundBuilt()) GTEST_SKIP() << "built without SDL2";
    if (std::system("command -v pulseaudio >/dev/null && command -v parec >/dev/null") != 0)
      GTEST_SKIP() << "pulseaudio and parec are not installed";
    std::filesystem::create_directory(server.pathOf("run"));
    std::filesystem::permissions(server.pathOf("run"), std::filesystem::perms::owner_all);
    data.writeWordTable();
  }

  testing::TempDirectory server, data;
};

TEST_F(SongOnSoundServerTest, AllFourteenNotesSoundWhenTheQuitFollowsTheSongLine) {
  const std::string socket = server.pathOf("run/native");
  ScopedVariable home("HOME", server.path());
  ScopedVariable runtime("XDG_RUNTIME_DIR", server.pathOf("run"));
  ScopedVariable address("PULSE_SERVER", "unix:" + socket);
  ScopedVariable driver("SDL_AUDIODRIVER", "pulseaudio");
  // The sink first: once the socket is there, the sink is too.
  BackgroundProgram daemon(
      {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
       "--load=module-null-sink sink_name=vx rate=48000 channels=1",
       "--load=module-native-protocol-unix socket=" + socket},
      server.pathOf("daemon.log"));
  if (!waitFor([&] { return std::filesystem::exists(socket); }))
    GTEST_SKIP() << "the sound server does not start here: " << server.read("daemon.log");
  const std::string recording = server.pathOf("heard.raw");
  // A recorder that wakes the sink only every 1.5 s: the server starts the program's stream late.
  BackgroundProgram recorder({"parec", "--latency-msec=1500", "--device=vx.monitor", "--rate=48000",
                              "--channels=1", "--format=s16le", "--raw"},
                             recording);
  ASSERT_TRUE(waitFor([&] { return sizeOf(recording) > 0; })) << server.read("daemon.log");

  testing::ProgramResult result =
      testing::runProgram(data.path(), "你會唱歌嗎\nqvx-dos\n", {"--charset", "UTF-8"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_NE(result.out.find("唱給你聽"), std::string::npos) << result.out;
  // The recording lags by up to its latency: two more seconds of it hold what the server still
  // had when the program ended.
  const std::uintmax_t atTheEnd = sizeOf(recording);
  ASSERT_TRUE(waitFor([&] { return sizeOf(recording) > atTheEnd + 2 * 2 * kSampleRate; }));

  std::string bytes = server.read("heard.raw");
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  std::vector<testing::Segment> notes = notesOf(samples);
  const std::string tune = "cdeffggegfefde";
  ASSERT_EQ(notes.size(), tune.size());
  for (std::size_t i = 0; i < tune.size(); ++i) {
    int nominal = tune[i] == 'c'   ? 1047
                  : tune[i] == 'd' ? 1175
                  : tune[i] == 'e' ? 1319
                  : tune[i] == 'f' ? 1397
                                   : 1568;
    EXPECT_NEAR(notes[i].hertz, soundingFrequency(nominal), 3.0) << "note " << i;
    // 437.5 ms; the monitor of an idle sink starts a few milliseconds into the first.
    if (i == 0)
      EXPECT_GE(notes[i].length, 20000u);
    else
      EXPECT_EQ(notes[i].length, 21000u) << "note " << i;
  }
}

}  // namespace
}  // namespace vx
