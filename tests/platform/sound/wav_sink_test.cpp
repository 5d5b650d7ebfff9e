/*
 * These tests play short tone queues through WavToneSink and read the resulting file back,
 * comparing its samples with what renderTones gives for the same queue. create opens the file and
 * reports a bad path at once, while play does the writing, so the tests change names, links or the
 * working directory between the two calls. The last test goes through makeToneSink, which turns
 * the user's choice into a sink or a startup error.
 */
#include "platform/sound/wav_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound/pcm_render.h"
#include "platform/sound/sound_choice.h"
#include "runtime/notices.h"
#include "support/fake_services.h"
#include "support/pcm_analysis.h"
#include "support/raised_error.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class WavSinkTest : public ::testing::Test {
 protected:
  testing::TempDirectory directory;
  // Built from directory, so it must stay declared after it.
  fs::path dir{directory.path()};
};

TEST_F(WavSinkTest, PlayWritesTheRenderedQueueAndALaterPlayReplacesIt) {
  auto sink = WavToneSink::create((dir / "tune.wav").string());
  ASSERT_TRUE(sink);
  std::vector<Tone> first = {{1047, 175}, {0, 25}, {1568, 175}, {0, 25}};
  sink->play(first, true);
  testing::WavFile wav = testing::readWav((dir / "tune.wav").string());
  EXPECT_TRUE(wav.riff);
  EXPECT_EQ(wav.format, 1);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.rate, 48000);
  EXPECT_EQ(wav.bits, 16);
  // The expected samples come from renderTones itself, so this checks the file around them and not
  // the shape of the wave.
  EXPECT_EQ(wav.samples, renderTones(first));

  // Much shorter than the first queue, 40 against 175 + 25 + 175 + 25 = 400, so samples left
  // behind from the first tune would make the comparison below fail.
  std::vector<Tone> second = {{1319, 40}};
  sink->play(second, false);
  wav = testing::readWav((dir / "tune.wav").string());
  EXPECT_TRUE(wav.riff);
  EXPECT_EQ(wav.samples, renderTones(second));
}

TEST_F(WavSinkTest, TheFileOpenedAtStartUpKeepsWhatItHeldUntilATunePlays) {
  auto fresh = WavToneSink::create((dir / "new.wav").string());
  ASSERT_TRUE(fresh);
  // Not even a header is written before the first play.
  EXPECT_EQ(directory.read("new.wav"), "");

  directory.write("old.wav", "keep me");
  auto old = WavToneSink::create((dir / "old.wav").string());
  ASSERT_TRUE(old);
  EXPECT_EQ(directory.read("old.wav"), "keep me");
  fs::remove(dir / "old.wav");  // the file opened is the one written, whatever its name is now
  // A different file under the old name: a sink that opened its path again in play would overwrite
  // this text.
  directory.write("old.wav", "another program's");
  old->play({{1047, 10}}, true);
  EXPECT_EQ(directory.read("old.wav"), "another program's");
}

TEST_F(WavSinkTest, ALinkToAMissingFileStaysAndTheTuneReachesItsTarget) {
  // The target does not exist yet, so opening the link has to create it.
  fs::create_symlink(dir / "target.wav", dir / "link.wav");
  auto sink = WavToneSink::create((dir / "link.wav").string());
  ASSERT_TRUE(sink);
  sink->play({{1047, 10}}, true);
  // Writing a new file and renaming it over the path would have turned the link into a plain file.
  EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
  EXPECT_EQ(testing::readWav((dir / "target.wav").string()).samples, renderTones({{1047, 10}}));
}

TEST_F(WavSinkTest, ARelativeNameStaysInTheStartDirectoryAfterACd) {
  fs::path start = fs::current_path();
  fs::create_directory(dir / "elsewhere");
  fs::current_path(dir);
  std::unique_ptr<WavToneSink> sink;
  std::string error = testing::startupFailureOf([&] { sink = WavToneSink::create("tune.wav"); });
  fs::current_path(dir / "elsewhere");
  if (sink) sink->play({{1047, 10}}, true);
  // The working directory belongs to the whole process, so it is put back before the ASSERT, which
  // may leave the test early.
  fs::current_path(start);
  ASSERT_TRUE(sink) << error;
  EXPECT_TRUE(fs::exists(dir / "tune.wav"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "tune.wav"));
}

TEST_F(WavSinkTest, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
  fs::create_directory(dir / "folder.wav");
  fs::create_directory(dir / "locked");
  // Without write permission the directory can be entered, but no file can be created in it.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path path;
    const char* reason;
  };
  std::vector<Case> cases = {{dir / "missing" / "tune.wav", "No such file or directory"},
                             {dir / "folder.wav", "Is a directory"}};
  // Root is not held back by permission bits, so the case would not fail there.
  if (geteuid() != 0) cases.push_back({dir / "locked" / "tune.wav", "Permission denied"});
  for (const Case& c : cases) {
    std::string error = testing::startupFailureOf([&] { WavToneSink::create(c.path.string()); });
    EXPECT_FALSE(error.empty()) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

// The dialogue goes on, and the line saying why goes to the program's notices, not to stderr.
TEST_F(WavSinkTest, ATuneThatCannotReachItsFileIsANotice) {
  std::vector<std::string> said;
  setNoticeSink([&said](const std::string& line) { said.push_back(line); });
  // This device opens normally and fails each write for lack of space, so create succeeds and the
  // error first appears in play.
  auto sink = WavToneSink::create("/dev/full");
  ASSERT_TRUE(sink);
  ::testing::internal::CaptureStderr();
  sink->play({{1047, 10}}, true);
  std::string onStderr = ::testing::internal::GetCapturedStderr();
  // The sink holds a reference to said, so it is taken out before that vector goes away.
  setNoticeSink({});
  EXPECT_EQ(onStderr, "");
  // Comparing the whole vector also checks that the failure is reported once.
  EXPECT_EQ(said, std::vector<std::string>{
                      "vx-dos: --sound /dev/full: cannot write the file: No space left on device"});
}

TEST(SoundChoiceTest, ModesAndFileNames) {
  struct Case {
    const char* choice;
    bool accepted;
  };
  testing::TempDirectory tmp;
  testing::FixedClock clock;
  // "of" is a near miss of "off", and ".wav" is an ending with no name before it.
  for (Case c : {Case{"auto", true}, Case{"off", true}, Case{"", false}, Case{"of", false},
                 Case{"tune.mp3", false}, Case{".wav", false}}) {
    std::unique_ptr<ToneSink> sink;
    std::string error = testing::startupFailureOf([&] { sink = makeToneSink(c.choice, clock); });
    EXPECT_EQ(sink != nullptr, c.accepted) << c.choice;
    EXPECT_EQ(error.empty(), c.accepted) << c.choice << ": " << error;
  }
  // The ending is accepted in capitals too. The name lies in the temporary directory because
  // accepting it opens a file.
  std::unique_ptr<ToneSink> sink;
  std::string error =
      testing::startupFailureOf([&] { sink = makeToneSink(tmp.pathOf("vx-choice.WAV"), clock); });
  EXPECT_TRUE(sink) << error;
}

}  // namespace
}  // namespace vx
