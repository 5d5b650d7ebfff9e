/*
 * Runs real command lines through a SystemShell inside a temporary directory and checks what each
 * leaves behind: the files it wrote, the working directory of the test process, and the directory
 * the shell object reports. The working directory and COMSPEC belong to the whole process, so the
 * fixture sets both up afresh and tests that set COMSPEC unset it again. Where the exact behaviour
 * of the interpreter matters, the expected output comes from giving the same line straight to
 * /bin/sh.
 */
#include "platform/shell/system_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/signals.h"
#include "state/big5_literal.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/captured_output.h"
#include "support/current_directory.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

std::string cwd() { return std::filesystem::current_path().string(); }

// The line as `/bin/sh -c LINE` runs it, in a child that leaves the test's directory alone.
void runPlain(const std::string& line) {
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "/bin/sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and the buffered output copied from the parent, which a failed
    // exec would otherwise run and print a second time.
    _exit(127);
  }
  int status;
  // The status is not used; the wait keeps a caller's capture open until the child has written
  // everything.
  waitpid(child, &status, 0);
}

class SystemShellTest : public ::testing::Test {
 protected:
  // A COMSPEC inherited from the tester's environment would choose another interpreter.
  void SetUp() override { unsetenv("COMSPEC"); }
  std::string path(const std::string& name) const { return here.directory.path() + "/" + name; }

  // The order counts: the process is in the temporary directory before the shell is built, and
  // text exists before the shell that takes it.
  testing::InTemporaryDirectory here;
  LocaleText text;
  SystemShell shell{text};
};

TEST_F(SystemShellTest, TheProgramFollowsTheDirectoryTheLineEndsIn) {
  mkdir("sub", 0755);
  EXPECT_EQ(shell.currentDirectory(), here.directory.path());
  shell.run("cd sub"_bytes);
  EXPECT_EQ(cwd(), path("sub"));
  EXPECT_EQ(shell.currentDirectory(), path("sub"));
  // This line starts where the last one ended, so the file lands in sub although the line names no
  // directory.
  shell.run("echo here > file; cd .."_bytes);
  EXPECT_EQ(here.directory.read("sub/file"), "here\n");
  EXPECT_EQ(shell.currentDirectory(), here.directory.path());
  shell.run("cd /nonexistent-directory 2>/dev/null"_bytes);
  EXPECT_EQ(cwd(), here.directory.path());
}

TEST_F(SystemShellTest, TheLineSeesNoReportDescriptorAndItsOutputIsUntouched) {
  // printf ends without a newline, so a stray byte would show between b and /bin/sh. ls adds a
  // line only if descriptor 9 is open.
  shell.run(
      "printf 'a\\nb' > out; ls /proc/self/fd/9 >> out 2>/dev/null; echo \"$0 $#\" >> out"_bytes);
  EXPECT_EQ(here.directory.read("out"), "a\nb/bin/sh 0\n");
}

// One private directory for the whole run, not one a line, and none once the run is over.
TEST_F(SystemShellTest, TheRunsPrivateDirectoryServesEveryLineAndLeavesNothingBehind) {
  mkdir("tmp", 0700);
  {
    testing::ScopedVariable temporary("TMPDIR", path("tmp"));
    // A shell of its own, built and destroyed while TMPDIR names the empty tmp; the block ends
    // before tmp is checked.
    SystemShell own{text};
    own.run("ls \"$TMPDIR\" > first"_bytes);
    own.run("ls \"$TMPDIR\" > second"_bytes);
    // ls prints the directory's name, so equal listings mean the second line reused it.
    EXPECT_EQ(here.directory.read("first"), here.directory.read("second"));
    EXPECT_TRUE(here.directory.read("first").starts_with("vx-dos."));
  }
  EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));
  // Without a private directory the line still runs, and the program stays where it is.
  testing::ScopedVariable missing("TMPDIR", path("missing"));
  mkdir("sub", 0755);
  SystemShell without{text};
  without.run("echo ran > out; cd sub"_bytes);
  EXPECT_EQ(here.directory.read("out"), "ran\n");
  EXPECT_EQ(cwd(), here.directory.path());
}

TEST_F(SystemShellTest, ALongLineRunsWhole) {
  // With the echo and the redirection the line is 251 bytes long.
  std::string word(240, 'w');
  shell.run(Big5Text("echo " + word + " > out"));
  EXPECT_EQ(here.directory.read("out"), word + "\n");
}

TEST_F(SystemShellTest, ChineseTextReachesTheShellInTheLocalesCharset) {
  shell.run(big5("echo 學生 > out"));
  EXPECT_EQ(here.directory.read("out"), text.fromBig5(big5("學生")) + "\n");
}

TEST_F(SystemShellTest, TheInterruptKeyReachesTheLineNotTheProgram) {
  // The shell takes SIGINT as it would from the terminal; the program, waiting, ignores it.
  shell.run("kill -INT $PPID; echo waited > out; kill -INT $$; echo alive >> out"_bytes);
  EXPECT_EQ(here.directory.read("out"), "waited\n");
}

// The line's signals are as from a shell: what the program catches or ignores itself at the
// defaults, the interrupt, quit and broken pipe too, and what the program was started ignoring
// still ignored.
TEST_F(SystemShellTest, TheLineStartsWithTheSignalsAtTheirDefaultsButThoseTheProgramCameIgnoring) {
  if (!std::filesystem::exists("/proc/self/status")) GTEST_SKIP() << "no /proc here";
  auto before = std::signal(SIGUSR2, SIG_IGN);  // as the program's own parent may leave it
  {
    // An exec resets caught signals by itself but keeps ignored ones ignored, so SIGPIPE and
    // SIGALRM need an explicit reset and SIGUSR1 does not.
    host::SignalDisposition caught(SIGUSR1, [](int) {}), pipeIgnored(SIGPIPE),
        alarmIgnored(SIGALRM);
    shell.run("grep '^SigIgn' /proc/self/status > out"_bytes);
  }
  std::signal(SIGUSR2, before);
  std::string line = here.directory.read("out");
  ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
  // The mask is hexadecimal, after the seven characters of the label. Signal n is bit n-1: SIGINT,
  // 2, is the mask 0x2.
  unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  auto isIgnored = [&](int signal) { return (ignored >> (signal - 1)) & 1; };
  EXPECT_TRUE(isIgnored(SIGUSR2)) << line;
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1})
    EXPECT_FALSE(isIgnored(signal)) << strsignal(signal) << " " << line;
}

TEST_F(SystemShellTest, AnInterpreterThatCannotStartIsAnIllegalFunctionCall) {
  // The fixture has already built the shell, so the variable has to be read when a line runs.
  setenv("COMSPEC", path("no-such-shell").c_str(), 1);
  try {
    shell.run("echo x"_bytes);
    ADD_FAILURE() << "ran";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(error.note, "vx-dos: COMSPEC=" + path("no-such-shell") +
                              " names no POSIX shell that can run (No such file or directory); "
                              "unset COMSPEC to use /bin/sh");
  }
  unsetenv("COMSPEC");
}

TEST_F(SystemShellTest, ComspecNamesTheInterpreter) {
  std::string wrapper = path("my-shell");
  // The wrapper logs one line per start and hands its arguments on unchanged, so a log of a single
  // line means one start.
  here.directory.write("my-shell",
                       "#!/bin/sh\necho used >> " + path("log") + "\nexec /bin/sh \"$@\"\n");
  chmod(wrapper.c_str(), 0755);
  setenv("COMSPEC", wrapper.c_str(), 1);
  shell.run("echo ran > out"_bytes);
  unsetenv("COMSPEC");
  EXPECT_EQ(here.directory.read("log"), "used\n");
  EXPECT_EQ(here.directory.read("out"), "ran\n");
}

TEST_F(SystemShellTest, ADirectoryThatDisappearsLeavesTheProgramUsable) {
  mkdir("gone", 0755);
  shell.run("cd gone"_bytes);
  shell.run("rmdir ../gone"_bytes);
  // The path is absolute because the current directory no longer exists.
  shell.run(Big5Text("echo still > " + path("out")));
  EXPECT_EQ(here.directory.read("out"), "still\n");
  shell.run("cd /"_bytes);
  EXPECT_EQ(cwd(), "/");
  EXPECT_EQ(shell.currentDirectory(), "/");
}

TEST_F(SystemShellTest, ALineThatEndsTheShellEarlyStillReportsItsDirectory) {
  mkdir("sub", 0755);
  // Anything that relied on running after the line's text would be cut off by the exit.
  shell.run("cd sub; exit 3"_bytes);
  EXPECT_EQ(cwd(), path("sub"));
  EXPECT_EQ(shell.currentDirectory(), path("sub"));
}

TEST_F(SystemShellTest, TheInterpretersMessagesReadAsForTheLineAlone) {
  shell.run("no-such-command-here 2> err"_bytes);
  // The 1 is the interpreter's line number; it would be higher if other lines came before the
  // user's.
  EXPECT_EQ(here.directory.read("err"), "/bin/sh: 1: no-such-command-here: not found\n");
}

TEST_F(SystemShellTest, TheInterpreterSeesTheLineAsItWouldAloneWhateverItEndsWith) {
  // Most of these end in something unfinished or in a comment, which would swallow or alter any
  // text joined on behind.
  for (const char* line :
       {"cd \\", "echo a\\", "echo \"open", "echo 'open", "echo shown # and a comment", "cat <<EOF",
        "cat <<EOF; echo after", "echo $(", "no-such-command-here"}) {
    std::string alone = testing::writtenTo({1, 2}, [&] { runPlain(line); });
    EXPECT_EQ(testing::writtenTo({1, 2}, [&] { shell.run(Big5Text(std::string_view(line))); }),
              alone)
        << line;
    EXPECT_EQ(cwd(), here.directory.path()) << line;
  }
  mkdir("sub", 0755);
  // Here the cd succeeds before the awkward ending, so the new directory must still be reported.
  for (const char* line : {"cd sub # a comment", "cd sub; cat <<EOF", "cd sub \\"}) {
    shell.run(Big5Text(std::string_view(line)));
    EXPECT_EQ(shell.currentDirectory(), path("sub")) << line;
    shell.run("cd .."_bytes);
  }
}

}  // namespace
}  // namespace vx
