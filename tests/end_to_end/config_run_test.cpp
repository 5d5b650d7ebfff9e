#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "state/big5_literal.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::holds;
using testing::runProgram;
using testing::TempDirectory;

// The program started in a directory with a one-word table, the user's config file in `config`.
class ConfigRunTest : public ::testing::Test {
 protected:
  ConfigRunTest() {
    start.writeWordTable();
    std::filesystem::create_directories(config.pathOf("vx-dos"));
  }
  void writeConfig(const std::string& text) { config.write("vx-dos/config", text); }
  std::string configFile() const { return config.pathOf("vx-dos/config"); }
  TempDirectory start;
  TempDirectory config;
  // Declared after config, whose path it needs.
  testing::ScopedVariable configHome{"XDG_CONFIG_HOME", config.path()};
};

TEST_F(ConfigRunTest, TheConfigFileGivesOptionsAndTheCommandLineWins) {
  std::filesystem::create_directories(start.pathOf("named"));
  start.write("named/vx.dat", big5("apple,        蘋果\r\n").str());
  start.write("named/vx.ph", "\r\n");
  // The comment line and the spaces around the directory's name must be ignored, or the table is
  // not found.
  writeConfig("# where the words are\ncharset = UTF-8\n  data = " + start.pathOf("named") + "  \n");
  auto configured = runProgram(start.path(), "apple student||\nqvx-dos\n");
  EXPECT_TRUE(holds(configured.out, "> 蘋果\n")) << configured.out << configured.err;
  EXPECT_EQ(configured.status, 0);
  // Only the data directory is overridden; the charset still comes from the file.
  auto named = runProgram(start.path(), "apple student||\nqvx-dos\n", {"--data", "."});
  EXPECT_TRUE(holds(named.out, "> 學生\n")) << named.out << named.err;
  EXPECT_EQ(named.status, 0);
}

TEST_F(ConfigRunTest, ALineNotUnderstoodEndsTheStartNamingTheFileAndTheLine) {
  writeConfig("charset = UTF-8\n\nhistory = yes\n");
  auto result = runProgram(start.path(), "qvx-dos\n");
  EXPECT_EQ(result.err, "vx-dos: " + configFile() + ":3: history is on or off, not yes\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 2);
  // The help and the version are shown all the same.
  EXPECT_EQ(runProgram(start.path(), "", {"--version"}).status, 0);
}

// A value the config file gave that cannot be honoured is that line's fault, as a line not
// understood is: the file and the line are named, and the status is 2. A value the command line
// replaces is not looked at.
TEST_F(ConfigRunTest, AValueThatCannotBeHonouredNamesItsFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"charset = KLINGON", ":2: charset KLINGON is no charset iconv knows; try charset = UTF-8\n"},
      {"charset = ASCII", ":2: charset ASCII cannot show Chinese; try charset = UTF-8\n"},
      {"sound = maybe", ":2: sound maybe: expected auto, off or a file name ending in .wav\n"},
      {"data = words", ":2: data words is a relative path; write it from / or ~/\n"},
  };
  for (auto [line, said] : cases) {
    writeConfig("# mine\n" + std::string(line) + "\n");
    auto result = runProgram(start.path(), "qvx-dos\n");
    EXPECT_EQ(result.err, "vx-dos: " + configFile() + said) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_EQ(result.status, 2) << line;
  }
  writeConfig("charset = KLINGON\nsound = maybe\n");
  auto replaced = runProgram(start.path(), "qvx-dos\n", {"--charset=UTF-8", "--sound", "off"});
  EXPECT_EQ(replaced.err, "");
  EXPECT_EQ(replaced.status, 0);
}

// The command line turns off the history the config file asks for.
TEST_F(ConfigRunTest, NoHistoryOnTheCommandLineWinsOverTheConfig) {
  TempDirectory state;
  testing::ScopedVariable stateHome{"XDG_STATE_HOME", state.path()};
  writeConfig("charset = UTF-8\nhistory = on\n");
  EXPECT_EQ(runProgram(start.path(), "qvx-dos\n", {"--no-history"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(state.pathOf("vx-dos")));
  EXPECT_EQ(runProgram(start.path(), "qvx-dos\n").status, 0);
  EXPECT_TRUE(std::filesystem::exists(state.pathOf("vx-dos/history")));
}

// A table named from the home directory is found there, wherever the program starts.
TEST_F(ConfigRunTest, ADataDirectoryFromTheHomeDirectory) {
  TempDirectory home;
  std::filesystem::create_directories(home.pathOf("words"));
  home.write("words/vx.dat", big5("apple,        蘋果\r\n").str());
  home.write("words/vx.ph", "\r\n");
  testing::ScopedVariable homeVariable{"HOME", home.path()};
  writeConfig("charset = UTF-8\ndata = ~/words\n");
  auto result = runProgram(start.path(), "apple||\nqvx-dos\n");
  EXPECT_TRUE(holds(result.out, "> 蘋果\n")) << result.out << result.err;
  EXPECT_EQ(result.status, 0);
}

// A config that is not the user's own is said once and not used; the run goes on with the
// defaults, and neither a FIFO nor an endless device holds the start up or ends it.
TEST_F(ConfigRunTest, AConfigNotTheUsersOwnIsSaidAndNotUsed) {
  TempDirectory notes;
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string said;
  };
  const std::string directory = config.pathOf("vx-dos");
  const Case cases[] = {
      {"a directory others may write",
       [&] {
         writeConfig("sound = noise.wav\n");
         chmod(directory.c_str(), 0777);
       },
       directory + " may be written by others (chmod go-w)"},
      {"a link", [&] { symlink(notes.pathOf("config").c_str(), configFile().c_str()); },
       configFile() + " is a symbolic link"},
      {"a FIFO", [&] { mkfifo(configFile().c_str(), 0600); },
       configFile() + " is not a regular file"},
      {"a link to /dev/zero", [&] { symlink("/dev/zero", configFile().c_str()); },
       configFile() + " is a symbolic link"},
  };
  notes.write("config", "sound = noise.wav\n");
  for (const Case& c : cases) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directory(directory);
    chmod(directory.c_str(), 0700);
    c.plant();
    auto result = runProgram(start.path(), "qvx-dos\n", testing::kUtf8);
    EXPECT_EQ(result.err, "vx-dos: not using the config: " + c.said + "\n") << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_FALSE(std::filesystem::exists(start.pathOf("noise.wav"))) << c.name;
  }
}

// A WAV file the config names is written only as a regular file the user owns, or a new one:
// never through a link to the user's notes.
TEST_F(ConfigRunTest, TheConfigsWavFileIsNeverWrittenThroughALink) {
  start.write("notes.txt", "mine\n");
  symlink(start.pathOf("notes.txt").c_str(), start.pathOf("tune.wav").c_str());
  writeConfig("charset = UTF-8\nsound = " + start.pathOf("tune.wav") + "\n");
  auto result = runProgram(start.path(), "qvx-dos\n");
  EXPECT_EQ(result.err, "vx-dos: " + configFile() + ":2: sound " + start.pathOf("tune.wav") +
                            ": cannot write the file: it is a symbolic link\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(start.read("notes.txt"), "mine\n");
  writeConfig("charset = UTF-8\nsound = " + start.pathOf("new.wav") + "\n");
  EXPECT_EQ(runProgram(start.path(), "qvx-dos\n").status, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(start.pathOf("new.wav")));
}

}  // namespace
}  // namespace vx
