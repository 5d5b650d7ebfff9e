/*
 * Runs the whole program as a child process and checks which directory its word table comes from.
 * The fixture gives each test an empty start directory and a separate user data directory, named
 * to the child through XDG_DATA_HOME. The tests then vary what the start directory holds or pass
 * --data, feed lines on standard input, and judge the run by its output, its exit status and the
 * files left in both directories. The last two hold the --help text to the options and examples it
 * names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "state/big5_literal.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::holds;
using testing::kUtf8;
using testing::runProgram;
using testing::TempDirectory;

std::string sample(const char* name) {
  TempDirectory reader;
  // Throws when the sample is missing, so a test fails here instead of comparing against an empty
  // string.
  std::filesystem::copy_file(std::string(VX_SOURCE_DIR) + "/data/" + name,
                             reader.path() + "/" + name);
  return reader.read(name);
}

// The program started in an empty directory, with the user's data under `home`.
class DataDirectoryRunTest : public ::testing::Test {
 protected:
  std::string prompt() const { return start.path() + ">"; }
  TempDirectory start;
  TempDirectory home;
  // Declared after `home`, since members are initialised in order and this one needs its path.
  testing::ScopedVariable dataHome{"XDG_DATA_HOME", home.path()};
};

TEST_F(DataDirectoryRunTest, TheUsersOwnTableIsMadeOnFirstUseAndKeepsWhatItLearns) {
  auto first = runProgram(
      start.path(), "student||\n\\\\ ㄟ..[ruler] 就是 [尺] 的意思\nruler||\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(first.out, "啟動 VX-DOS Version 1.0\n"));
  EXPECT_TRUE(holds(first.out, prompt() + "student||\n> 學生\n")) << first.out;
  EXPECT_TRUE(holds(first.out, prompt() + "ruler||\n> 尺\n")) << first.out;
  EXPECT_EQ(first.status, 0);
  // The taught pair is appended after the untouched sample, in Big5 although the run spoke UTF-8.
  // The English word and its comma are padded to 14 bytes: "ruler," is 6, so 8 spaces follow.
  EXPECT_EQ(home.read("vx-dos/vx.dat"), sample("vx.dat") + big5("ruler,        尺\r\n").str());
  EXPECT_EQ(home.read("vx-dos/vx.ph"), sample("vx.ph"));
  EXPECT_TRUE(std::filesystem::is_empty(start.path()));

  // Another empty start directory with the same `home`: the answer has to come from what the first
  // run saved.
  TempDirectory elsewhere;
  auto next = runProgram(elsewhere.path(), "ruler||\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(next.out, elsewhere.path() + ">ruler||\n> 尺\n")) << next.out;
}

TEST_F(DataDirectoryRunTest, TheStartDirectorysTableComesBeforeTheUsersOwn) {
  start.writeWordTable();
  auto result = runProgram(start.path(), "student||\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(result.out, "> 學生\n")) << result.out;
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/vx-dos"));
}

TEST_F(DataDirectoryRunTest, DataNamesTheTableAndTheBaseOfARelativeDataDir) {
  start.writeWordTable();  // passed over: the named directory is the table
  mkdir((start.path() + "/named").c_str(), 0755);
  mkdir((start.path() + "/named/more").c_str(), 0755);
  start.write("named/vx.dat", big5("apple,        蘋果\r\n").str());
  // A relative directory, resolved against `named` and not the current directory: the pair taught
  // after `cd /` still lands in named/more/vx.dat beside the first.
  start.write("named/vx.ph", "\"more/\"\r\n");
  auto result =
      runProgram(start.path(), "apple student||\n\\\\ [b] [B]\ncd /\n\\\\ [c] [C]\nqvx-dos\n",
                 {"--charset", "UTF-8", "--data", "named"});
  // "student" gets no translation, though the start directory's table has it.
  EXPECT_TRUE(holds(result.out, prompt() + "apple student||\n> 蘋果\n")) << result.out;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(start.read("named/more/vx.dat"), "b,            B\r\nc,            C\r\n");
  EXPECT_EQ(start.read("vx.dat"), "student,      \xBE\xC7\xA5\xCD\r\n");
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/vx-dos"));
}

TEST_F(DataDirectoryRunTest, ANamedDirectoryThatIsNotThereIsReported) {
  auto result = runProgram(start.path(), "", {"--charset", "UTF-8", "--data", "none"});
  EXPECT_TRUE(holds(result.out, "\n路徑找不到 在 模組 VX-DOS")) << result.out;
  // The failure comes before the start-up banner.
  EXPECT_FALSE(holds(result.out, "啟動"));
  EXPECT_EQ(result.err, "vx-dos: cannot open the directory " + start.path() + "/none\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(DataDirectoryRunTest, TheHelpNamesEveryOptionFileAndVariable) {
  auto help = runProgram(start.path(), "", {"--help"});
  for (const char* part :
       {"--charset NAME", "--sound MODE", "--data DIR", "--history", "--no-history", "--help", "--version",
        "vx.dat", "config", "history", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
        "COMSPEC", "NO_COLOR", "ESCDELAY", "LANG", "Exit status", "130", "between double quotes"})
    EXPECT_TRUE(holds(help.out, part)) << part;
  EXPECT_EQ(help.status, 0);
}

// The help's examples of translating and teaching do at the prompt what the help says they do.
TEST_F(DataDirectoryRunTest, TheHelpsExamplesDoWhatItSays) {
  // The same strings are looked up in the help and then typed, so neither can change alone.
  const std::string translate = "I like music||", teach = "\\\\ ㄟ..[ruler] 就是 [尺] 的意思";
  auto help = runProgram(start.path(), "", {"--help"});
  EXPECT_TRUE(holds(help.out, "  " + translate + " ")) << help.out;
  EXPECT_TRUE(holds(help.out, "  " + teach + " ")) << help.out;
  auto run = runProgram(start.path(), translate + "\n" + teach + "\nruler||\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(run.out, translate + "\n> 我喜歡音樂\n")) << run.out;
  EXPECT_TRUE(holds(run.out, "ruler||\n> 尺\n")) << run.out;
}

}  // namespace
}  // namespace vx
