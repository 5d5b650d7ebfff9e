// The built program, its input piped in, plays the song reply's tune into a WAV file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/pcm_analysis.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit by itself
  std::string out, err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SongEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vx-song-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(dir / "vx.dat", std::ios::binary) << "student,      \xBE\xC7\xA5\xCD\r\n";
    std::ofstream(dir / "vx.ph", std::ios::binary) << "\"\"\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in `dir` with `input` (UTF-8 lines) on its standard input.
  ProgramRun run(const std::vector<std::string>& options, const std::string& input) {
    std::ofstream(dir / "stdin.txt", std::ios::binary) << input;
    pid_t child = fork();
    if (child == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      int in = open("stdin.txt", O_RDONLY);
      int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(VX_BINARY)};
      for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
      argv.push_back(nullptr);
      execv(VX_BINARY, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(dir / "stdout.txt");
    result.err = slurp(dir / "stderr.txt");
    return result;
  }

  fs::path dir;
};

const std::string kSongInput = "你會唱歌嗎\nqvx-dos\n";

TEST_F(SongEndToEndTest, TheSongGoesIntoTheWavFileNoteByNote) {
  ProgramRun result = run({"--charset", "UTF-8", "--sound", "song.wav"}, kSongInput);
  ASSERT_NE(result.out.find("唱給你聽"), std::string::npos) << result.out;
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  testing::WavFile wav = testing::readWav((dir / "song.wav").string());
  ASSERT_TRUE(wav.riff);
  EXPECT_EQ(wav.rate, 48000);
  std::vector<testing::Segment> segments = testing::segmentsOf(wav.samples, wav.rate);
  ASSERT_EQ(segments.size(), 28u);
  const std::string notes = "cdeffggegfefde";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    double nominal = notes[i] == 'c'   ? 1047
                     : notes[i] == 'd' ? 1175
                     : notes[i] == 'e' ? 1319
                     : notes[i] == 'f' ? 1397
                                       : 1568;
    const testing::Segment& tone = segments[2 * i];
    const testing::Segment& rest = segments[2 * i + 1];
    EXPECT_TRUE(tone.tone && !rest.tone) << "note " << i;
    EXPECT_NEAR(tone.hertz, nominal, 3.0) << "note " << i;
    EXPECT_EQ(tone.length, 21000u) << "note " << i;  // 437.5 ms
    EXPECT_EQ(rest.length, 3000u) << "note " << i;   // 62.5 ms
  }

  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  // sox's own reading of the first note's pitch. Its rough frequency is meant for a sine, so the
  // square wave's overtones (the third at 3.1 kHz and up) are filtered off first.
  std::string command =
      "cd '" + dir.string() +
      "' && sox song.wav -n trim 0 0.4375 sinc -1500 stat 2>&1 | grep 'Rough' > sox.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string stat = slurp(dir / "sox.txt");
  double rough = std::atof(stat.substr(stat.find(':') + 1).c_str());
  EXPECT_NEAR(rough, 1047, 5) << stat;
}

TEST_F(SongEndToEndTest, WithSoundAutoTheRunPrintsWhatItDoesWithSoundOff) {
  ProgramRun muted = run({"--charset", "UTF-8", "--sound", "off"}, kSongInput);
  ASSERT_NE(muted.out.find("唱給你聽"), std::string::npos) << muted.out;
  ProgramRun played = run({"--charset", "UTF-8", "--sound", "auto"}, kSongInput);
  EXPECT_EQ(played.status, muted.status);
  EXPECT_EQ(played.out, muted.out);
  EXPECT_EQ(played.err, "");
}

TEST_F(SongEndToEndTest, AWavFileThatCannotBeWrittenStopsTheStartBeforeTheBanner) {
  ProgramRun result = run({"--charset", "UTF-8", "--sound", "no-such-dir/song.wav"}, kSongInput);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no-such-dir/song.wav"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vx
