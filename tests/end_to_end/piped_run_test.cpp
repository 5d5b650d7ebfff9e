#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/setup/host_options.h"
#include "state/big5_literal.h"
#include "support/big5_bytes.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::runProgram;
using testing::TempDirectory;

// A final line feed adds no empty entry, but blank lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". The indexes in the banner test count on those blanks.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Googletest builds a new fixture for each test, so a test may overwrite the word table or leave
// files without another test seeing them.
class PipedRunTest : public ::testing::Test {
 protected:
  void SetUp() override { directory.writeWordTable(); }
  std::string prompt() const { return directory.path() + ">"; }
  TempDirectory directory;
};

TEST_F(PipedRunTest, ABannerAPromptAReplyAndTheQuitCommand) {
  auto result = runProgram(directory.path(), "你好嗎\nqvx-dos\n", {"--charset", "UTF-8"});
  auto lines = linesOf(result.out);
  // The ten lines are two of banner, the greeting and its reply, the quit command, then a blank,
  // the thanks, a blank, the release message and a last blank. It has to be an ASSERT, since the
  // checks below index as far as lines[8].
  ASSERT_EQ(lines.size(), 10u) << result.out;
  EXPECT_EQ(lines[0], "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(lines[2], prompt() + "你好嗎");
  // The reply to this greeting varies between runs, so membership in the set is checked instead of
  // one text.
  const std::set<std::string> greetings = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                           "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};
  EXPECT_TRUE(greetings.count(lines[3])) << lines[3];
  EXPECT_EQ(lines[4], prompt() + "qvx-dos");
  EXPECT_EQ(lines[6], "Thank you run vx-dos");
  EXPECT_EQ(lines[8], "VX_DOS Version 1.0 釋放成功");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST_F(PipedRunTest, EveryFixedReplyByteForByteInUtf8AndInBig5) {
  // The order of the lines matters, because some replies depend on earlier ones. 我30歲 is
  // challenged only because 25 was given before it, and 17 is read at the YOU> question as a
  // guess, not at the prompt as a command.
  const std::string dialogue =
      "ver\n我不好\n靠腰\n我25歲\n我30歲\n我幾歲\n你幾歲\n17\n你會畫圖嗎?\n你會唱歌嗎\n"
      "我教你英文\n我很好\nqvx-dos\n";
  const std::string p = prompt();
  const std::string expected =
      "啟動 VX-DOS Version 1.0\n在提示號陪你聊天的程式,輸入 qvx-dos 結束\n" + p + "ver\n\n" +
      "VX_DOS Version 1.0\n\n" + p + "我不好\n為何ㄋ..?\n\n" + p + "靠腰\n" + p +
      "我25歲\n25,比我大\n" + p + "我30歲\n你不是 25 歲嗎?,你到底幾歲呀?\n" + p +
      "我幾歲\n不知道也.玩這程式的,可能都很幼智喔\n....嗯16歲吧\n" + p +
      "你幾歲\n你猜呀!!\nYOU>17\n答對拉!!!\n我17歲.\n" + p +
      "你會畫圖嗎?\n我很會畫圖喔..以前常得獎\n" + p +
      "你會唱歌嗎\n唱給你聽,不過我還很笨,只會唱'我的家'\n" + p +
      "我教你英文\n好呀\n不過你在教我之前要照下規定喔\n叫我記東西時,前面要加 \\\\ \n"
      "英文兩旁要加[,] \n如 [student] 懂嗎?\n中文要寫在英文的後面\n中文也要加[,]\n"
      "如 [學生]\n例:\n\\\\ ㄟ..[student] 就是 [學生] 的意思\n 懂嗎?\n"
      "記其他東西也是一樣喔...\n" +
      p + "我很好\n" + p + "qvx-dos\n\nThank you run vx-dos\n\nVX_DOS Version 1.0 釋放成功\n\n";
  auto utf8 = runProgram(directory.path(), dialogue, {"--charset", "UTF-8", "--sound", "off"});
  EXPECT_EQ(utf8.out, expected);
  EXPECT_EQ(utf8.status, 0);
  // The same dialogue goes in as Big5 bytes and has to come out as the Big5 form of the same
  // expected text. The options are joined with = here and separated by a space above, so both
  // spellings are covered.
  auto inBig5 =
      runProgram(directory.path(), big5(dialogue).str(), {"--charset=BIG5", "--sound=off"});
  EXPECT_EQ(inBig5.out, big5(expected));
  EXPECT_EQ(inBig5.status, 0);
}

TEST_F(PipedRunTest, TheEndOfInputIsReportedAsAnError) {
  auto result = runProgram(directory.path(), "ver\n", {"--charset", "UTF-8"});
  // The address is matched by its shape, four hex digits on each side of the colon, so a rebuilt
  // program may report another one. The $ makes the report the last thing on the screen.
  std::regex report(">\n檔案中已無資料 在 模組 VX-DOS   在 位址 [0-9A-F]{4}:[0-9A-F]{4}\n$");
  EXPECT_TRUE(std::regex_search(result.out, report)) << result.out;
  // A redirected run has nobody to press a key, so the request for one must not appear.
  EXPECT_EQ(result.out.find("請按任意鍵返回系統"), std::string::npos);
  EXPECT_EQ(result.status, 1);
  auto again = runProgram(directory.path(), "ver\n", {"--charset", "UTF-8"});
  EXPECT_EQ(again.out, result.out);  // the location is the same in every run
}

TEST_F(PipedRunTest, ATranslationPastTheLongestTextEndsTheRunWithTheIllegalFunctionCall) {
  // The input holds the word twice, so its translation needs 2 x 16384 = 32768 bytes, one more
  // than a signed 16-bit length can count.
  directory.writeWordTable("a," + std::string(16384, 'x') + "\r\n");
  auto result = runProgram(directory.path(), "a a||\nqvx-dos\n", {"--charset", "UTF-8"});
  std::regex report(
      ">a a\\|\\|\n+不正確的函數呼叫 在 模組 VX-DOS   在 位址 [0-9A-F]{4}:[0-9A-F]{4}\n$");
  EXPECT_TRUE(std::regex_search(result.out, report)) << result.out.substr(0, 400);
  // None of the long translation may reach the screen before the error does.
  EXPECT_EQ(result.out.find("xxx"), std::string::npos);
  EXPECT_EQ(result.status, 1);
}

TEST_F(PipedRunTest, ACharsetThatCannotShowChineseFailsTheStartUpCheckAndSaysWhatToDo) {
  // The four cases fail for different reasons: a charset without Chinese, a name iconv does not
  // know, one that writes ASCII letters as two bytes, and no option at all, where the locale
  // decides. The hint goes to stderr, while the screen text is the same in all four.
  struct {
    std::vector<std::string> arguments;
    const char* hint;
  } cases[] = {
      {{"--charset", "ISO-8859-1"},
       "vx-dos: --charset ISO-8859-1 cannot show Chinese; try "
       "--charset UTF-8\n"},
      {{"--charset=no-such-charset"},
       "vx-dos: --charset no-such-charset is no charset iconv "
       "knows; try --charset UTF-8\n"},
      {{"--charset", "UTF-16"},
       "vx-dos: --charset UTF-16 does not keep ASCII as it is; try --charset UTF-8\n"},
      {{},
       "vx-dos: the locale's charset ANSI_X3.4-1968 cannot show Chinese; use a UTF-8 locale "
       "(LANG=C.UTF-8, say) or --charset UTF-8\n"},
  };
  // LC_ALL outranks LC_CTYPE and LANG, so the case without arguments gets the C locale whatever
  // the tester's own environment says. ANSI_X3.4-1968 is the name glibc gives to that locale's
  // charset.
  testing::ScopedVariable locale("LC_ALL", "C");
  for (const auto& c : cases) {
    auto result = runProgram(directory.path(), "", c.arguments);
    EXPECT_EQ(result.out, "\nRequires CSI Chinese System Environment\n");
    EXPECT_EQ(result.err, c.hint);
    EXPECT_EQ(result.status, 1);
  }
}

// A UTF-8 locale named but not installed still means a UTF-8 terminal: the run starts, and says so.
TEST_F(PipedRunTest, ALocaleThatNamesUtf8ButIsNotInstalledGivesUtf8) {
  // An empty LC_ALL or LC_CTYPE counts as not set, which leaves the choice to LANG.
  testing::ScopedVariable all("LC_ALL", ""), type("LC_CTYPE", ""), lang("LANG", "zz_ZZ.UTF-8");
  auto result = runProgram(directory.path(), "student||\nqvx-dos\n");
  EXPECT_TRUE(testing::holds(result.out, "> 學生\n")) << result.out;
  EXPECT_EQ(result.err,
            "vx-dos: the locale zz_ZZ.UTF-8 is not installed; taking its charset, UTF-8\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(PipedRunTest, OptionsFollowTheHostsConventions) {
  // A wrong command line ends with status 2, apart from the 1 of a run that fails later, and
  // leaves standard output empty so that a pipe receives no stray text. An = with nothing after it
  // counts as a missing value, the same as an option at the end of the line.
  struct {
    std::vector<std::string> arguments;
    const char* problem;
  } cases[] = {
      {{"--bogus"}, "vx-dos: unknown option --bogus\n"},
      {{"--charset"}, "vx-dos: option --charset needs a value\n"},
      {{"--sound="}, "vx-dos: option --sound needs a value\n"},
      {{"data"}, "vx-dos: unexpected argument data\n"},
  };
  for (const auto& c : cases) {
    auto result = runProgram(directory.path(), "", c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.problem + std::string(kUsage));
    EXPECT_EQ(result.out, "");
  }
  // The input is empty, so a run that went on to the prompt would print the banner and an error as
  // well. The exact comparison shows that it stops after the version.
  EXPECT_EQ(runProgram(directory.path(), "", {"--version"}).out, "VX-DOS Version 1.0\n");
  EXPECT_EQ(runProgram(directory.path(), "", {"--help"}).status, 0);
}

TEST_F(PipedRunTest, AComspecThatCannotRunIsReportedAndNamed) {
  // The name has no slash and no such file is expected, which gives the "No such file or
  // directory" in the hint. The screen gets the program's usual error report and stderr gets the
  // cause.
  testing::ScopedVariable comspec("COMSPEC", "COMMAND.COM");
  auto result = runProgram(directory.path(), "dir\n", {"--charset", "UTF-8"});
  std::regex report(">dir\n\n不正確的函數呼叫 在 模組 VX-DOS   在 位址 [0-9A-F]{4}:[0-9A-F]{4}\n$");
  EXPECT_TRUE(std::regex_search(result.out, report)) << result.out;
  EXPECT_EQ(result.err,
            "vx-dos: COMSPEC=COMMAND.COM names no POSIX shell that can run (No such file or "
            "directory); unset COMSPEC to use /bin/sh\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(PipedRunTest, ACommandReadsTheInputThatFollowsItsLine) {
  auto result =
      runProgram(directory.path(), "head -n 1\nfor the command\nqvx-dos\n", {"--charset", "UTF-8"});
  // The command shares the program's standard input. The program therefore may not keep bytes past
  // the line feed of the command's own line, or head would miss "for the command", and the line
  // after that must still reach the program.
  EXPECT_NE(result.out.find(prompt() + "head -n 1\nfor the command\n" + prompt() + "qvx-dos\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.status, 0);
}

TEST_F(PipedRunTest, TheInterruptKeyEndsARedirectedRunAsTheBreakDoes) {
  testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
  ASSERT_TRUE(program.waitForOutput(prompt()));
  program.signal(SIGINT);
  // A run ended by a signal reports 128 plus the signal's number, and SIGINT is 2.
  EXPECT_EQ(program.finish(), 130);
  EXPECT_NE(program.output().find(prompt() + "*中斷*"), std::string::npos) << program.output();
}

// The interrupt came before the end of the input, so the run ends as the break, every time.
TEST_F(PipedRunTest, AnInterruptJustBeforeTheEndOfInputIsTheBreak) {
  // Which of the two the program notices first depends on timing, so one good run would prove
  // little.
  for (int run = 0; run < 10; ++run) {
    testing::LiveProgram program(directory.path(), testing::kUtf8);
    ASSERT_TRUE(program.waitForOutput(prompt()));
    program.signal(SIGINT);
    program.endInput();
    EXPECT_EQ(program.finish(), 130) << "run " << run << ": " << program.output();
  }
}

TEST_F(PipedRunTest, TerminationEndsTheRunWithItsOutputWrittenOut) {
  for (int signal : {SIGTERM, SIGHUP}) {
    testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
    program.type("ver\n");
    ASSERT_TRUE(program.waitForOutput("VX_DOS Version 1.0\n\n" + prompt()));
    program.signal(signal);
    // That is 143 for SIGTERM (15) and 129 for SIGHUP (1).
    EXPECT_EQ(program.finish(), 128 + signal);
    // The output has to end in the prompt and one line feed, so the tail compared is one byte
    // longer than the prompt. The wait above has already seen more text than that, so the
    // subtraction cannot go below zero.
    EXPECT_EQ(program.output().substr(program.output().size() - prompt().size() - 1),
              prompt() + "\n");
  }
}

TEST_F(PipedRunTest, AnInterruptWhileACommandRunsDoesNotEndTheRun) {
  testing::LiveProgram program(directory.path(), {"--charset", "UTF-8"});
  program.type("sleep 1; echo after\n");
  ASSERT_TRUE(program.waitForOutput("sleep 1; echo after\n"));
  // The line is echoed before its command starts, so the text waited for does not prove that the
  // shell is running yet. The pause gives it time to start, and the sleep of one second leaves
  // about 900 ms for the interrupt to land in.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.signal(SIGINT);  // the program ignores it while the command runs
  program.type("qvx-dos\n");
  EXPECT_EQ(program.finish(), 0);
  EXPECT_NE(program.output().find("Thank you run vx-dos"), std::string::npos);
}

// A command that leaves the input it shares with the program not blocking has it back as it was,
// for the program and for whoever reads the input after it.
TEST_F(PipedRunTest, TheInputsModeIsRestoredAfterACommandThatChangesIt) {
  // O_NONBLOCK belongs to the open file description, which parent and child share, so it outlives
  // the Python process that set it.
  directory.write("unblock.py", "import fcntl, os\nfcntl.fcntl(0, fcntl.F_SETFL, os.O_NONBLOCK)\n");
  testing::LiveProgram program(directory.path(), testing::kUtf8);
  const std::string line = "python3 unblock.py";
  program.type(line + "\n");
  // The second prompt shows that the command is over and that the program has taken the input
  // back. Reading the flags sooner could catch them while still changed.
  ASSERT_TRUE(program.waitForOutput(prompt() + line + "\n" + prompt()));
  // Linux lists a descriptor's state here as names and values, with the flags in octal, hence the
  // base 8 below.
  std::ifstream info("/proc/" + std::to_string(program.pid()) + "/fdinfo/0");
  std::string field, flags;
  while (info >> field && field != "flags:") {
  }
  info >> flags;
  EXPECT_EQ(std::stoi(flags, nullptr, 8) & O_NONBLOCK, 0) << flags;
  program.type("qvx-dos\n");
  EXPECT_EQ(program.finish(), 0);
}

// Standard output as a test's child sets it up before it becomes the program.
void screenOnto(const char* path) {
  int fd = open(path, O_WRONLY);
  // Descriptor 1 now refers to the file, and the first descriptor is closed so that the program
  // does not inherit a spare one.
  dup2(fd, 1);
  close(fd);
}
void screenOntoAPipeNobodyReads() {
  int fds[2];
  // _exit leaves the child without running the test program's own exit handlers, and 126 matches
  // none of the statuses the cases expect.
  if (pipe(fds) != 0) _exit(126);
  // With the reading end gone, a write to the pipe raises SIGPIPE, or fails with EPIPE where that
  // signal is ignored.
  close(fds[0]);
  dup2(fds[1], 1);
  close(fds[1]);
}
bool saysScreenLost(const std::string& err) {
  const std::string said = "vx-dos: cannot write to the screen: ";
  // The first line feed must also be the last byte, which makes it exactly one line. An empty text
  // already fails the prefix check, so size() - 1 is not compared for it.
  return err.rfind(said, 0) == 0 && err.find('\n') == err.size() - 1;
}

TEST_F(PipedRunTest, AScreenThatCannotBeWrittenEndsTheRun) {
  // A full disk and a closed descriptor are reported on stderr, while a reader that has gone away
  // ends the run quietly, as is usual in a pipeline.
  struct Case {
    const char* what;
    std::function<void()> screen;
    int status;  // -1: ended by its signal
    bool said;   // one line on stderr
  } cases[] = {
      {"a full disk", [] { screenOnto("/dev/full"); }, 1, true},
      {"a closed descriptor", [] { close(1); }, 1, true},
      {"a pipe nobody reads", [] { screenOntoAPipeNobodyReads(); }, -1, false},
      {"a pipe nobody reads, its signal ignored",
       [] {
         screenOntoAPipeNobodyReads();
         // An ignored signal stays ignored when the child becomes the program, so the write
         // returns an error and the run has to end by its own status.
         std::signal(SIGPIPE, SIG_IGN);
       },
       1, false},
  };
  for (const Case& c : cases) {
    auto result = runProgram(directory.path(), "ver\nqvx-dos\n", {"--charset", "UTF-8"}, c.screen);
    EXPECT_EQ(result.status, c.status) << c.what;
    if (c.said)
      EXPECT_TRUE(saysScreenLost(result.err)) << c.what << ": " << result.err;
    else
      EXPECT_EQ(result.err, "") << c.what;
  }
}

// The keyboard, the screen or stderr closed at the start: none of the program's own files takes
// their place. A guard ends a run that would wait for ever.
TEST_F(PipedRunTest, ClosedStandardDescriptorsStayClosedToTheProgram) {
  // A newly opened file gets the lowest free descriptor. With 0 closed, the word table could
  // become the standard input and be read as typed lines; the expected result is the plain end of
  // input instead.
  auto noKeyboard = runProgram(directory.path(), "", {"--charset", "UTF-8"}, [] {
    close(0);
    // A pending alarm is kept when the child becomes the program.
    alarm(20);
  });
  EXPECT_NE(noKeyboard.out.find("\n檔案中已無資料 在 模組 VX-DOS"), std::string::npos)
      << noKeyboard.out;
  EXPECT_EQ(noKeyboard.status, 1);
  auto noScreen = runProgram(directory.path(), "", {"--charset", "UTF-8"}, [] {
    close(0);
    close(1);
    alarm(20);
  });
  EXPECT_EQ(noScreen.status, 1);
  EXPECT_TRUE(saysScreenLost(noScreen.err)) << noScreen.err;
  // With stderr closed as well, the status is the one thing left to check.
  auto none = runProgram(directory.path(), "", {"--charset", "UTF-8"}, [] {
    for (int fd = 0; fd < 3; ++fd) close(fd);
    alarm(20);
  });
  EXPECT_EQ(none.status, 1);
}

TEST_F(PipedRunTest, AnEndlessLineIsHeldInTheRoomOfOneLine) {
  // 256 MB of zero bytes and no line feed, in a file that takes no room on the disk.
  const std::string zeros = directory.pathOf("zeros");
  int fd = open(zeros.c_str(), O_WRONLY | O_CREAT, 0600);
  // Setting the length without writing leaves a hole that reads as zeros: 256 << 20 is 268435456
  // bytes.
  ASSERT_EQ(ftruncate(fd, off_t{256} << 20), 0);
  close(fd);
  auto result = runProgram(directory.path(), "", {"--charset", "UTF-8"}, [zeros] {
    int in = open(zeros.c_str(), O_RDONLY);
    dup2(in, 0);
    close(in);
  });
  EXPECT_NE(result.out.find("這行超過 255 個位元組"), std::string::npos);
  EXPECT_NE(result.out.find("\n檔案中已無資料 在 模組 VX-DOS"), std::string::npos);
  EXPECT_EQ(result.status, 1);
  // The limit of 64 MB is a quarter of the line's length, so a program that stored the line before
  // refusing it would go over.
  EXPECT_LT(result.peakKilobytes, 64 * 1024);
}

// Bytes counted inside, where a Chinese character takes two; a line cut short could be another
// command (or lose its translation marker), so a longer line runs not at all.
TEST_F(PipedRunTest, ALineLongerThanALineHoldsIsRefusedWholeAndNothingRuns) {
  // The line must not be longer than the size asked for, because the unsigned difference would
  // wrap to a huge count. The # that ends each line passed in starts a shell comment, so the
  // padding changes the length and not the command.
  auto padded = [](std::string line, std::size_t bytes) {
    return line + std::string(bytes - line.size(), '#');
  };
  std::string chinese;
  // The 121 characters take 242 bytes inside and "touch wide  #" takes 13, which makes exactly
  // 255. One more character makes 257. In UTF-8 the accepted line is 376 bytes long, so a limit on
  // the bytes as they arrive would refuse it.
  for (int i = 0; i < 121; ++i) chinese += "學";
  struct Case {
    std::string line;
    const char* made;  // the file the line makes when it runs
    bool runs;
  } cases[] = {
      {padded("touch whole #", 255), "whole", true},
      {padded("touch cut #", 256), "cut", false},
      {"touch cut-marker; " +
           [] {
             std::string words;
             for (int i = 0; i < 45; ++i) words += "alpha ";
             return words;
           }() +
           "||",
       "cut-marker", false},
      {"touch wide  #" + chinese, "wide", true},
      {"touch wider #" + chinese + "學", "wider", false},
      {"touch endless #" + std::string(100000, 'x'), "endless", false},
  };
  for (const Case& c : cases) {
    auto result = runProgram(directory.path(), c.line + "\nqvx-dos\n", testing::kUtf8);
    EXPECT_EQ(std::filesystem::exists(directory.pathOf(c.made)), c.runs) << c.made;
    // The next prompt has to follow the refusal directly, so neither output of the command nor a
    // leftover piece of the line can come in between.
    EXPECT_EQ(testing::holds(result.out, "這行超過 255 個位元組,輸入列放不下,這次不執行了\n" +
                                             prompt() + "qvx-dos"),
              !c.runs)
        << c.made << ": " << result.out;
    EXPECT_EQ(result.status, 0) << c.made;
  }
}

// The shell names the directory it ended in however long the name is, without waiting for the
// program to read it; deeper than a path can name, the program stays where it is. A guard ends a
// run that would wait for ever.
TEST_F(PipedRunTest, ADirectoryWhoseNameFillsThePipeBlocksNeitherSide) {
  testing::ScopedVariable shell("COMSPEC", "/bin/bash");
  // Each level adds 250 letters and a slash, so 300 levels make a name of over 75000 bytes. That
  // is more than the 65536 a Linux pipe holds by default and far beyond the 4096 of PATH_MAX.
  const std::string deeper =
      "mkdir deep && cd deep && d=$(printf %250s | tr ' ' d) && "
      "for i in $(seq 300); do mkdir $d && cd $d; done";
  auto result = runProgram(directory.path(), deeper + "\necho still here\nrm -rf deep\nqvx-dos\n",
                           testing::kUtf8, [] { alarm(30); });
  EXPECT_EQ(result.status, 0) << result.out;
  // The relative path in "rm -rf deep" finds its target only from the start directory, so its
  // success also shows that the program did not move.
  EXPECT_TRUE(testing::holds(result.out, "still here\n" + prompt() + "rm -rf deep\n"))
      << result.out;
  EXPECT_FALSE(std::filesystem::exists(directory.pathOf("deep")));
  if (std::filesystem::exists(directory.pathOf("deep")))  // deeper than the test's own removal
    std::system(("rm -rf '" + directory.pathOf("deep") + "'").c_str());
}

class ShellReportTest : public PipedRunTest {
 protected:
  std::set<std::string> left() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.path()))
      if (entry.path().filename().string().starts_with("vx-dos."))  // not the tests' own
        names.insert(entry.path().filename().string());
    return names;
  }
  // The directory must be declared before the variable that takes its path, since members are
  // built in this order and destroyed in reverse.
  TempDirectory temporary;
  testing::ScopedVariable temporaryDirectory{"TMPDIR", temporary.path()};
};

// The shell's private directory is made once for the run, and every end of the run that the
// program sees takes it away.
TEST_F(ShellReportTest, NoEndOfTheRunLeavesTheShellsPrivateDirectoryBehind) {
  struct Case {
    int signal;
    bool duringCommand;
  } cases[] = {{SIGQUIT, false}, {SIGUSR1, false}, {SIGSEGV, false}, {SIGUSR1, true},
               {SIGSEGV, true},  {SIGTERM, true},  {SIGHUP, true}};
  for (const Case& c : cases) {
    std::string what = std::string(strsignal(c.signal)) + (c.duringCommand ? ", a command" : "");
    testing::LiveProgram program(directory.path(), testing::kUtf8);
    if (c.duringCommand) {
      program.type("read line\n");
      ASSERT_TRUE(program.waitUntilWaiting()) << what;
      ASSERT_EQ(left().size(), 1u) << what;
    } else {
      program.type("true\n");
      ASSERT_TRUE(program.waitForOutput(prompt() + "true\n" + prompt())) << what;
      ASSERT_EQ(left().size(), 1u) << what;
    }
    program.signal(c.signal);
    program.finish();
    program.endInput();  // the command reading the input ends too
    EXPECT_EQ(left(), std::set<std::string>{}) << what;
  }
}

// SIGKILL leaves the directory: the next start removes it, and only what a run of the user's
// that is gone left, holding only its files. A run is told live by the lock it holds on a file in
// its directory, not by its process, which a run in another PID namespace cannot see.
TEST_F(ShellReportTest, AStartRemovesWhatTheUsersRunsThatAreGoneLeftBehind) {
  {
    testing::LiveProgram killed(directory.path(), testing::kUtf8);
    killed.type("read line\n");
    ASSERT_TRUE(killed.waitUntilWaiting());
    ASSERT_EQ(left().size(), 1u);
    killed.signal(SIGKILL);
    killed.finish();
    killed.endInput();
  }
  ASSERT_EQ(left().size(), 1u);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  // A run's files, its lock file unlocked unless `locked`, or none at all.
  enum class Lock { None, Unlocked, Held };
  std::vector<int> held;
  auto made = [&](pid_t pid, const std::string& unique, mode_t mode, Lock lock) {
    std::string name = "vx-dos." + std::to_string(pid) + "." + unique;
    mkdir(temporary.pathOf(name).c_str(), mode);
    chmod(temporary.pathOf(name).c_str(), mode);
    mkfifo((temporary.pathOf(name) + "/directory").c_str(), 0600);
    if (lock != Lock::None) {
      int fd = open((temporary.pathOf(name) + "/lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
      if (lock == Lock::Held) flock(fd, LOCK_EX);
      held.push_back(fd);
    }
    return name;
  };
  auto madeLongAgo = [&](const std::string& name) {
    timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, temporary.pathOf(name).c_str(), hourAgo, 0);
    return name;
  };
  made(gone, "AbC123", 0700, Lock::Unlocked);           // another run that is gone: removed
  madeLongAgo(made(gone, "old000", 0700, Lock::None));  // one that kept no lock, long ago: removed
  std::set<std::string> kept = {
      made(gone, "nspace", 0700, Lock::Held),      // live, its PID out of sight
      made(gone, "making", 0700, Lock::None),      // a run still making its directory
      made(gone, "open00", 0755, Lock::Unlocked),  // not private
      made(gone, "more00", 0700, Lock::Unlocked),  // holding more than a run's files
      "vx-dos.notapid",
      "vx-dos." + std::to_string(gone) + ".long000"};
  temporary.write("vx-dos." + std::to_string(gone) + ".more00/other", "");
  mkdir(temporary.pathOf("vx-dos.notapid").c_str(), 0700);
  mkdir(temporary.pathOf("vx-dos." + std::to_string(gone) + ".long000").c_str(), 0700);
  auto result = runProgram(directory.path(), "qvx-dos\n", testing::kUtf8);
  for (int fd : held) close(fd);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(left(), kept);
}

// A second run beside a live one leaves the live run's directory alone, also from another PID
// namespace, where the live run's process cannot be seen; the live run still follows its lines.
TEST_F(ShellReportTest, ASecondRunLeavesALiveRunsDirectoryAlone) {
  bool namespaces = std::system("unshare --pid --fork --mount-proc true >/dev/null 2>&1") == 0;
  for (const char* second : {"", "unshare --pid --fork --mount-proc "}) {
    if (*second && !namespaces) continue;  // not allowed to make one here
    rmdir(directory.pathOf("sub").c_str());
    mkdir(directory.pathOf("sub").c_str(), 0755);
    testing::LiveProgram live(directory.path(), testing::kUtf8);
    live.type("sleep 1; cd sub\n");
    ASSERT_TRUE(live.waitUntilWaiting()) << second;
    ASSERT_EQ(left().size(), 1u) << second;
    std::string run = "cd '" + directory.path() + "' && echo qvx-dos | " + second + "'" +
                      VX_BINARY + "' --charset UTF-8 >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << second;
    EXPECT_EQ(left().size(), 1u) << second;
    EXPECT_TRUE(live.waitForOutput(directory.pathOf("sub") + ">")) << second;
    live.type("cd ..\nqvx-dos\n");
    live.finish();
    EXPECT_EQ(left(), std::set<std::string>{}) << second;
  }
}

// A relative TMPDIR names the run's files from the directory the run started in, wherever its
// lines go.
TEST_F(PipedRunTest, ARelativeTemporaryDirectoryKeepsEveryCd) {
  mkdir(directory.pathOf("reltmp").c_str(), 0700);
  mkdir(directory.pathOf("sub").c_str(), 0755);
  mkdir(directory.pathOf("sub/deeper").c_str(), 0755);
  auto result = runProgram(directory.path(), "cd sub\ncd deeper\nqvx-dos\n", testing::kUtf8,
                           [] { setenv("TMPDIR", "reltmp", 1); });
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(testing::holds(result.out, directory.pathOf("sub") + ">cd deeper\n" +
                                             directory.pathOf("sub/deeper") + ">qvx-dos"))
      << result.out;
  EXPECT_TRUE(std::filesystem::is_empty(directory.pathOf("reltmp")));
}

TEST_F(PipedRunTest, WhatTheRunLeavesUnreadIsLeftForTheNextReader) {
  directory.write("lines", "ver\nqvx-dos\nfor the next reader\n");
  // The program and cat share one open file and so one reading position. Had the program left that
  // position past its quit command, cat would have less to copy, or nothing.
  std::string both = "cd '" + directory.path() + "' && { '" + VX_BINARY +
                     "' --charset UTF-8 >/dev/null; cat; } <lines >after";
  ASSERT_EQ(std::system(both.c_str()), 0);
  EXPECT_EQ(directory.read("after"), "for the next reader\n");
}

}  // namespace
}  // namespace vx
