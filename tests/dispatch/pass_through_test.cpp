/*
 * Runs the whole program in this process over the real system shell, with the terminal, clock and
 * tones faked. Each test queues typed lines, lets the run stop when they are used up, then
 * compares the entire screen and what is left on disk. The prompt shows the current directory, so
 * the screen text also proves where each command left the program.
 */
#include "dispatch/pass_through.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>

#include "platform/shell/system_shell.h"
#include "prompt/run_program.h"
#include "runtime/files/channels.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/current_directory.h"
#include "support/fake_services.h"
#include "support/raised_error.h"
#include "support/recording_terminal.h"

namespace vx {
namespace {

// A whole run over the system's shell in a temporary start directory.
class PassThroughTest : public ::testing::Test {
 protected:
  PassThroughTest() {
    unsetenv("COMSPEC");
    here.directory.writeWordTable();
  }

  // The screen of a run that types `lines` and then meets the end of the input.
  testing::Big5Bytes run(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) terminal.lines.push_back(Big5Text(line));
    // No test types the quit command, so running out of lines is the expected way out. The screen
    // belongs to the terminal and outlives the error.
    EXPECT_EQ(testing::errorOf([&] { runProgram(session); }), ErrorCode::InputPastEnd);
    return terminal.screen;
  }
  testing::Big5Bytes banner() const {
    return big5("啟動 VX-DOS Version 1.0\n在提示號陪你聊天的程式,輸入 qvx-dos 結束\n");
  }
  std::string start() const { return here.directory.path(); }

  testing::InTemporaryDirectory here;
  testing::RecordingTerminal terminal;
  LocaleText text;
  SystemShell shell{text};
  testing::FixedClock clock;
  testing::RecordingToneSink tones;
  Channels files;
  Console console{terminal};
  MusicPlayer music{tones};
  // Built from the members above, so it stays below them: members are constructed in order of
  // declaration.
  Session session{console, files, shell, clock, music};
};

TEST_F(PassThroughTest, ThePromptFollowsEveryCommand) {
  mkdir("sub", 0755);
  here.directory.write("leave.sh", "cd /\n");
  // The dot makes the shell read the script itself; run as a child process, its cd would not move
  // the shell.
  std::string script = ". " + start() + "/leave.sh";
  testing::Big5Bytes screen = run({"cd sub", "true && cd /", "cd " + start(), "mkdir -p x && cd x",
                                   script, "echo x > " + start() + "/out", ""});
  EXPECT_EQ(screen, banner() + start() + ">cd sub\n" +        // a cd line
                        start() + "/sub>true && cd /\n" +     // a cd behind another command
                        "/>cd " + start() + "\n" +            // back
                        start() + ">mkdir -p x && cd x\n" +   // made, then entered
                        start() + "/x>" + script + "\n" +     // a script the shell reads
                        "/>echo x > " + start() + "/out\n" +  // no move: the same directory
                        "/>\n/>");                            // an empty line runs nothing
  // The program runs inside the test, so its last cd has moved the test process too.
  EXPECT_EQ(std::filesystem::current_path(), "/");
  EXPECT_EQ(here.directory.read("out"), "x\n");
}

TEST_F(PassThroughTest, ALineHoldingAZeroByteIsRefusedAndRunsNothing) {
  // The length keeps the zero byte: 10 for "touch made", 1 for the zero, 2 for " x". Without it
  // the string would end at 10.
  const std::string line("touch made\0 x", 13);
  testing::Big5Bytes screen = run({line});
  EXPECT_EQ(screen, banner() + start() + ">" + line + "\n" +
                        big5("這行裡有零字元,系統的命令列放不進去,這次不執行了\n") + start() + ">");
  // A line cut at the zero byte would have run as "touch made" and left this file.
  EXPECT_FALSE(std::filesystem::exists("made"));
}

TEST_F(PassThroughTest, AnUnwritableDirectoryChangesNothing) {
  // Mode 0555 lets the directory be entered but not written.
  mkdir("locked", 0555);
  testing::Big5Bytes screen = run({"cd locked", "cd /"});
  EXPECT_EQ(screen, banner() + start() + ">cd locked\n" + start() + "/locked>cd /\n/>");
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(start()))
    left.insert(entry.path().filename().string());
  // Comparing the full set makes any stray file fail the test; the two vx files come from the
  // fixture's constructor.
  EXPECT_EQ(left, (std::set<std::string>{"locked", "vx.dat", "vx.ph"}));  // no file of its own
}

}  // namespace
}  // namespace vx
