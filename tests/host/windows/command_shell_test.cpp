#include "host/command_shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

// A directory of its own for each test, the current one while the test runs.
class CommandShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vx-shell-test." + std::to_string(GetCurrentProcessId()) + "." +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "sub");
    before = fs::current_path();
    fs::current_path(root);
  }
  void TearDown() override {
    fs::current_path(before);
    fs::remove_all(root);
  }
  std::string named(const fs::path& path) { return fs::weakly_canonical(path).string(); }
  fs::path root, before;
  CommandShell shell;
};

TEST_F(CommandShellTest, TheDirectoryALineEndsInAsCmdNamesIt) {
  auto ended = shell.run("cmd.exe", "cd sub");
  ASSERT_TRUE(ended) << ended.problem().reason;
  EXPECT_FALSE(ended->interrupted);
  EXPECT_EQ(named(ended->directory), named(root / "sub"));
  ASSERT_TRUE(enterDirectory(ended->directory));
  EXPECT_EQ(named(*directoryAsNamed()), named(root / "sub"));
}

// The line is cmd's as typed: quotes, &&, redirections, and no blank added to its last word.
TEST_F(CommandShellTest, TheLineRunsAsTypedAndItsOwnOutputGoesWhereItSays) {
  auto ended = shell.run("cmd.exe", "echo \"a b\"&& echo done>out.txt");
  ASSERT_TRUE(ended);
  std::ifstream out(root / "out.txt");
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "done");  // read in text mode, its CR dropped
  EXPECT_EQ(named(ended->directory), named(root));
}

// A line that leaves cmd says nothing of its directory: the prompt stays where it was.
TEST_F(CommandShellTest, ALineThatExitsCmdKeepsThePromptsDirectory) {
  auto ended = shell.run("cmd.exe", "cd sub& exit 3");
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->directory, "");
  EXPECT_FALSE(ended->interrupted);
}

TEST_F(CommandShellTest, AnInterpreterThatIsNotThereIsAProblem) {
  auto ended = shell.run("no-such-interpreter.exe", "echo hi");
  ASSERT_FALSE(ended);
  EXPECT_FALSE(ended.problem().reason.empty());
  EXPECT_STREQ(defaultInterpreter().program, "cmd.exe");
}

}  // namespace
}  // namespace vx::host
