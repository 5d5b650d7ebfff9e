#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "state/big5_literal.h"
#include "support/program_run.h"

namespace vx {
namespace {

using testing::runProgram;
using testing::TempDirectory;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class PipedRunTest : public ::testing::Test {
 protected:
  void SetUp() override { directory.writeWordTable(); }
  std::string prompt() const { return directory.path() + ">"; }
  TempDirectory directory;
};

TEST_F(PipedRunTest, ABannerAPromptAReplyAndTheQuitCommand) {
  auto result = runProgram(directory.path(), "你好嗎\nqvx-dos\n", {"--charset", "UTF-8"});
  auto lines = linesOf(result.out);
  ASSERT_EQ(lines.size(), 10u) << result.out;
  EXPECT_EQ(lines[0], "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(lines[2], prompt() + "你好嗎");
  const std::set<std::string> greetings = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                           "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};
  EXPECT_TRUE(greetings.count(lines[3])) << lines[3];
  EXPECT_EQ(lines[4], prompt() + "qvx-dos");
  EXPECT_EQ(lines[6], "Thank you run vx-dos");
  EXPECT_EQ(lines[8], "VX_DOS Version 1.0 釋放成功");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST_F(PipedRunTest, Big5AndUtf8TerminalsShowTheSameDialogue) {
  const std::string dialogue = "ver\n我幾歲\nqvx-dos\n";
  auto utf8 = runProgram(directory.path(), dialogue, {"--charset", "UTF-8"});
  auto inBig5 = runProgram(directory.path(), big5(dialogue), {"--charset=BIG5"});
  EXPECT_EQ(inBig5.out, big5(utf8.out));
  EXPECT_NE(utf8.out.find("我幾歲\n不知道也.玩這程式的,可能都很幼智喔\n....嗯16歲吧\n"),
            std::string::npos);
  EXPECT_EQ(inBig5.status, 0);
}

TEST_F(PipedRunTest, TheEndOfInputIsReportedAsAnError) {
  auto result = runProgram(directory.path(), "ver\n", {"--charset", "UTF-8"});
  std::regex report(">\n檔案中已無資料 在 模組 VX-DOS   在 位址 [0-9A-F]{4}:[0-9A-F]{4}\n$");
  EXPECT_TRUE(std::regex_search(result.out, report)) << result.out;
  EXPECT_EQ(result.out.find("請按任意鍵返回系統"), std::string::npos);
  EXPECT_EQ(result.status, 1);
  auto again = runProgram(directory.path(), "ver\n", {"--charset", "UTF-8"});
  EXPECT_EQ(again.out, result.out);  // the location is the same in every run
}

TEST_F(PipedRunTest, ACharsetThatCannotShowChineseFailsTheStartUpCheck) {
  auto result = runProgram(directory.path(), "", {"--charset", "ISO-8859-1"});
  EXPECT_EQ(result.out, "\nRequires CSI Chinese System Environment\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(PipedRunTest, OptionsFollowTheHostsConventions) {
  auto unknown = runProgram(directory.path(), "", {"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("usage: vx-dos"), std::string::npos);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(runProgram(directory.path(), "", {"--version"}).out, "VX-DOS Version 1.0\n");
  EXPECT_EQ(runProgram(directory.path(), "", {"--help"}).status, 0);
}

TEST_F(PipedRunTest, TypedTextBig5CannotHoldIsLeftOut) {
  auto result = runProgram(directory.path(), "v😀er\nqvx-dos\n", {"--charset", "UTF-8"});
  EXPECT_NE(result.out.find(prompt() + "ver\n\nVX_DOS Version 1.0\n"), std::string::npos);
}

TEST_F(PipedRunTest, ACommandReadsTheInputThatFollowsItsLine) {
  auto result =
      runProgram(directory.path(), "head -n 1\nfor the command\nqvx-dos\n", {"--charset", "UTF-8"});
  EXPECT_NE(result.out.find(prompt() + "head -n 1\nfor the command\n" + prompt() + "qvx-dos\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.status, 0);
}

TEST_F(PipedRunTest, TheInterruptKeyEndsARedirectedRunAsTheBreakDoes) {
  testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
  ASSERT_TRUE(program.waitForOutput(prompt()));
  program.signal(SIGINT);
  EXPECT_EQ(program.finish(), 130);
  EXPECT_NE(program.output().find(prompt() + "*中斷*"), std::string::npos) << program.output();
}

TEST_F(PipedRunTest, TerminationEndsTheRunWithItsOutputWrittenOut) {
  for (int signal : {SIGTERM, SIGHUP}) {
    testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
    program.type("ver\n");
    ASSERT_TRUE(program.waitForOutput("VX_DOS Version 1.0\n\n" + prompt()));
    program.signal(signal);
    EXPECT_EQ(program.finish(), 128 + signal);
    EXPECT_EQ(program.output().substr(program.output().size() - prompt().size() - 1),
              prompt() + "\n");
  }
}

TEST_F(PipedRunTest, AnInterruptWhileACommandRunsDoesNotEndTheRun) {
  testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
  program.type("sleep 1; echo after\n");
  ASSERT_TRUE(program.waitForOutput("sleep 1; echo after\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.signal(SIGINT);  // the program ignores it while the command runs
  program.type("qvx-dos\n");
  EXPECT_EQ(program.finish(), 0);
  EXPECT_NE(program.output().find("Thank you run vx-dos"), std::string::npos);
}

}  // namespace
}  // namespace vx
