#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_directory.h"

namespace vx::testing {
namespace {

// Runs of the program on a terminal that share a start directory and the user's directories.
class TtyHistory : public ::testing::Test {
 protected:
  TtyHistory() { directory.writeWordTable(); }
  std::string prompt() const { return directory.path() + ">"; }
  std::vector<std::string> variables() const {
    return {"XDG_STATE_HOME=" + user.pathOf("state"), "XDG_CONFIG_HOME=" + user.pathOf("config")};
  }
  std::string typedLine(const PtyProgram& program) const {
    int row = program.lastRowStartingWith(prompt());
    return row < 0 ? std::string() : program.screen().row(row).substr(prompt().size());
  }
  bool waitForLine(PtyProgram& program, const std::string& line) const {
    return program.waitFor(
        [&](const VtermScreen&) {
          return program.lastRowStartingWith(prompt()) >= 0 && typedLine(program) == line;
        },
        3s);
  }
  // Whether `key` only beeps, the line staying `line`.
  bool onlyBeeps(PtyProgram& program, const char* key, const std::string& line) const {
    int bells = program.screen().bells();
    program.type(key);
    return program.waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }) &&
           typedLine(program) == line;
  }
  static mode_t modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  TempDirectory directory;
  TempDirectory user;
};

constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";

TEST_F(TtyHistory, UpAndDownWalkTheLinesOfEarlierRunsWhenAskedFor) {
  {
    PtyProgram first(directory.path(), {"--history"}, {}, variables());
    ASSERT_TRUE(waitForLine(first, ""));
    // An empty line, and one the same as the line before, are not kept.
    for (const char* line : {"echo one\r", "echo 😀\r", "echo 😀\r", "\r", "qvx-dos\r"})
      first.type(line);
    ASSERT_EQ(first.waitForExit(), 0) << first.screen().text();
  }
  EXPECT_EQ(user.read("state/vx-dos/history"), "echo one\necho 😀\nqvx-dos\n");
  EXPECT_EQ(modeOf(user.pathOf("state/vx-dos/history")), 0600u);
  EXPECT_EQ(modeOf(user.pathOf("state/vx-dos")), 0700u);
  EXPECT_EQ(modeOf(user.pathOf("state")), 0700u);

  // The config file asks for it as well.
  std::filesystem::create_directories(user.pathOf("config/vx-dos"));
  user.write("config/vx-dos/config", "history = on\n");
  PtyProgram second(directory.path(), {}, {}, variables());
  ASSERT_TRUE(waitForLine(second, ""));
  second.type("ec");
  ASSERT_TRUE(waitForLine(second, "ec"));
  for (const char* line : {"qvx-dos", "echo 😀", "echo one"}) {
    second.type(kUp);
    EXPECT_TRUE(waitForLine(second, line)) << typedLine(second);
  }
  EXPECT_TRUE(onlyBeeps(second, kUp, "echo one"));
  second.type(kDown);
  EXPECT_TRUE(waitForLine(second, "echo 😀"));
  second.type("\x7ftwo");  // edited as a typed line
  EXPECT_TRUE(waitForLine(second, "echo two"));
  second.type(std::string(kDown) + kDown);
  EXPECT_TRUE(waitForLine(second, "ec"));  // what was being typed
  EXPECT_TRUE(onlyBeeps(second, kDown, "ec"));
  second.type(std::string(kUp) + kUp + "\r");
  EXPECT_TRUE(second.waitFor([&](const VtermScreen& s) {
    int row = second.lastRowStartingWith("two");
    return row > 0 && s.row(row - 1) == prompt() + "echo two";
  })) << second.screen().text();
  second.type("qvx-dos\r");
  EXPECT_EQ(second.waitForExit(), 0);
  EXPECT_EQ(user.read("state/vx-dos/history"), "echo one\necho 😀\nqvx-dos\necho two\nqvx-dos\n");
}

// By default there is no history: Up beeps, as the DOS editor's did, and no file is made.
TEST_F(TtyHistory, WithoutItUpBeepsAndNothingIsKept) {
  PtyProgram program(directory.path(), {}, {}, variables());
  ASSERT_TRUE(waitForLine(program, ""));
  program.type("echo one\r");
  ASSERT_TRUE(program.waitForText("one\n" + prompt())) << program.screen().text();
  program.type("ab");
  ASSERT_TRUE(waitForLine(program, "ab"));
  EXPECT_TRUE(onlyBeeps(program, kUp, "ab"));
  program.type("\x15qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(user.pathOf("state")));
}

}  // namespace
}  // namespace vx::testing
