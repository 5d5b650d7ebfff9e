/*
 * Starts the program with a config file under XDG_CONFIG_HOME and checks that its options take
 * effect, that the command line overrides them and that a bad line stops the start. Two tables
 * with different words show which data directory was used.
 */
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace vx
