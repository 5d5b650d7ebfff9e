// The built program, its input piped in, plays the song reply's tune into a WAV file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/pcm_analysis.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::ProgramResult;

class SongEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { directory.writeWordTable(); }
  // The song question and the quit command, piped in.
  ProgramResult run(const std::vector<std::string>& options) {
    return testing::runProgram(directory.path(), "你會唱歌嗎\nqvx-dos\n", options);
  }

  testing::TempDirectory directory;
};

TEST_F(SongEndToEndTest, TheSongGoesIntoTheWavFileNoteByNote) {
  ProgramResult result = run({"--charset", "UTF-8", "--sound", "song.wav"});
  ASSERT_NE(result.out.find("唱給你聽"), std::string::npos) << result.out;
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  testing::WavFile wav = testing::readWav(directory.pathOf("song.wav"));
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
      "cd '" + directory.path() +
      "' && sox song.wav -n trim 0 0.4375 sinc -1500 stat 2>&1 | grep 'Rough' > sox.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string stat = directory.read("sox.txt");
  double rough = std::atof(stat.substr(stat.find(':') + 1).c_str());
  EXPECT_NEAR(rough, 1047, 5) << stat;
}

TEST_F(SongEndToEndTest, WithSoundAutoTheRunPrintsWhatItDoesWithSoundOff) {
  testing::ScopedVariable quickTune("VX_DOS_CLOCK_RATE", "50");
  ProgramResult muted = run({"--charset", "UTF-8", "--sound", "off"});
  ASSERT_NE(muted.out.find("唱給你聽"), std::string::npos) << muted.out;
  ProgramResult played = run({"--charset", "UTF-8", "--sound", "auto"});
  EXPECT_EQ(played.status, muted.status);
  EXPECT_EQ(played.out, muted.out);
  EXPECT_EQ(played.err, "");
}

TEST_F(SongEndToEndTest, AWavFileThatCannotBeWrittenStopsTheStartBeforeTheBanner) {
  ProgramResult result = run({"--charset", "UTF-8", "--sound", "no-such-dir/song.wav"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no-such-dir/song.wav"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vx
