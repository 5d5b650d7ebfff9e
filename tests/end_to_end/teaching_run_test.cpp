#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

namespace vx {
namespace {

using testing::holds;
using testing::kUtf8;
using testing::runProgram;
using testing::TempDirectory;

class TeachingRunTest : public ::testing::Test {
 protected:
  // One known record makes the file's expected content easy to write out in full.
  void SetUp() override { directory.writeWordTable(big5("apple,        蘋果\r\n").str()); }
  std::string prompt() const { return directory.path() + ">"; }
  TempDirectory directory;
};

TEST_F(TeachingRunTest, APairTaughtTranslatesInTheSameRunAndTheNext) {
  auto taught = runProgram(directory.path(),
                           "\\\\ ㄟ..[student] 就是 [學生] 的意思\nstudent||\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(taught.out, prompt() +
                                    "\\\\ ㄟ..[student] 就是 [學生] 的意思\n"
                                    "student是學生呀..\n" +
                                    prompt() + "student||\n> 學生\n"))
      << taught.out;
  EXPECT_EQ(taught.status, 0);
  // A new record goes after the old ones, with the key and its comma padded to 14 bytes:
  // "student," has 8 and gets 6 spaces, "apple," has 6 and gets 8.
  EXPECT_EQ(directory.read("vx.dat"), big5("apple,        蘋果\r\nstudent,      學生\r\n"));

  // A second process can know the pair only from the file. The leading ||| also lists each word
  // with its meaning before the whole translation.
  auto next = runProgram(directory.path(), "|||apple student\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(next.out, "apple = 蘋果\nstudent = 學生\n> 蘋果學生\n")) << next.out;
}

TEST_F(TeachingRunTest, UnansweredLinesRunThroughTheShellAndThePromptFollowsCd) {
  auto result = runProgram(
      directory.path(), "echo hello\ncd /\necho " + std::string(200, 'x') + "\nqvx-dos\n", kUtf8);
  // The shell is a separate process, so its cd does not move the program by itself. The new prompt
  // shows that the directory was carried back.
  EXPECT_TRUE(holds(result.out, prompt() + "echo hello\nhello\n" + prompt() + "cd /\n/>echo "))
      << result.out;
  // The echoed line wraps on the 80-column screen; the shell's output follows it.
  EXPECT_TRUE(holds(result.out, "\n" + std::string(200, 'x') + "\n/>qvx-dos\n")) << result.out;
  EXPECT_EQ(result.status, 0);
}

TEST_F(TeachingRunTest, TheSampleTableTranslatesTheInstructionsExample) {
  // The sample files are copied so that the run works on its own table and not on the one in the
  // source tree.
  TempDirectory sample;
  for (const char* name : {"vx.dat", "vx.ph"})
    std::filesystem::copy_file(std::string(VX_SOURCE_DIR) + "/data/" + name,
                               sample.path() + "/" + name);
  auto result =
      runProgram(sample.path(), "student||\n\"good morning, teacher||\"\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(result.out, "student||\n> 學生\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "teacher||\"\n> 早安老師\n")) << result.out;
}

TEST_F(TeachingRunTest, TwoRunsTeachingAtOnceKeepEveryRecord) {
  std::string first, second;
  for (int i = 0; i < 30; ++i) {
    first += "\\\\ [a" + std::to_string(i) + "] [A]\n";
    second += "\\\\ [b" + std::to_string(i) + "] [B]\n";
  }
  directory.write("first", first + "qvx-dos\n");
  directory.write("second", second + "qvx-dos\n");
  std::string run = std::string("'") + VX_BINARY + "' --charset UTF-8";
  // The first run goes to the background and the second starts beside it. The wait keeps the shell
  // until both have ended, so the table is read when no run can still be writing.
  std::string both = "cd '" + directory.path() + "' && (" + run + " <first >/dev/null & " + run +
                     " <second >/dev/null; wait)";
  ASSERT_EQ(std::system(both.c_str()), 0);
  std::string table = directory.read("vx.dat");
  for (int i = 0; i < 30; ++i) {
    for (const char* key : {"a", "b"}) {
      std::string name = key + std::to_string(i) + ",";
      // For "a7," this gives 11 spaces and for "a29," 10, so the value starts at the same column
      // either way.
      std::string record = name + std::string(14 - name.size(), ' ') + (*key == 'a' ? "A" : "B");
      // The line feed in front ties the match to the start of a line, so a record joined to the
      // tail of another does not count.
      EXPECT_TRUE(holds(table, "\n" + record + "\r\n")) << record;
    }
  }
  // A record has 14 + 1 + 2 = 17 bytes. The exact size rules out duplicates and fragments, which
  // the searches above would not notice.
  EXPECT_EQ(table.size(), big5("apple,        蘋果\r\n").size() + 60 * 17);
}

// Another program holds the table: a run that waits for it, at its start or to teach, ends when
// it is told to, and what it would have taught is not written when the table comes free.
TEST_F(TeachingRunTest, TerminationEndsTheWaitForTheTableAndNothingIsWritten) {
  const std::string table = directory.read("vx.dat");
  for (bool teaching : {false, true}) {
    for (int signal : {SIGTERM, SIGHUP}) {
      // Close-on-exec matters here: a lock from flock lasts until the last copy of its descriptor
      // is closed, so a copy inherited by the program would keep the table locked after the test
      // lets go.
      int held = open(directory.pathOf("vx.dat").c_str(), O_RDONLY | O_CLOEXEC);
      if (!teaching) {
        ASSERT_EQ(flock(held, LOCK_EX), 0);
      }
      testing::LiveProgram program(directory.path(), {"--charset", "UTF-8", "--sound", "off"});
      if (teaching) {
        // The program needs the table to start, so for the teaching case the lock is taken only
        // once the prompt is there.
        ASSERT_TRUE(program.waitForOutput(prompt()));
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        program.type("\\\\ ㄟ..[pear] 就是 [梨] 的意思\n");
      }
      ASSERT_TRUE(program.waitUntilWaiting());
      program.signal(signal);
      EXPECT_EQ(program.finishWithin(std::chrono::seconds(5)), 128 + signal)
          << (teaching ? "teaching, " : "starting, ") << strsignal(signal);
      close(held);
      // With the lock free, a process that was still waiting could now write. This gives it up to
      // a second to do so before the table is compared.
      program.finishWithin(std::chrono::seconds(1));
      EXPECT_EQ(directory.read("vx.dat"), table);
    }
  }
}

TEST_F(TeachingRunTest, AFileSizeLimitWhileTeachingLeavesTheTableWhole) {
  std::string table;
  for (int i = 100; i < 200; ++i) table += std::to_string(i) + ",           W\r\n";
  directory.writeWordTable(table);
  const rlim_t limit = table.size() + 10;  // room for a part of the record only
  std::string lines = "\\\\ [" + std::string(40, 'k');
  lines += "] [value]\nqvx-dos\n";
  // The limit is set in the child and kept when it becomes the program, so the test itself can
  // still write files. The key alone has 40 bytes, so a plain append would stop after 10 and leave
  // a torn record.
  auto taught = runProgram(directory.path(), lines, kUtf8, [limit] {
    rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
  });
  EXPECT_TRUE(holds(taught.out, "\n磁碟已滿 在 模組 VX-DOS")) << taught.out;
  EXPECT_EQ(taught.status, 1);
  EXPECT_EQ(directory.read("vx.dat"), table);
  // A further run has to start normally on the table that was left.
  EXPECT_EQ(runProgram(directory.path(), "qvx-dos\n", kUtf8).status, 0);
}

// A taught record is one the next start reads back: after a last line ended by a line feed
// alone (what `echo k,v >> vx.dat` leaves), which the reader would run on into it, the record
// follows a line end the reader sees: it drops a carriage return right after a line feed, so a
// second one ends the line.
TEST_F(TeachingRunTest, ATableEndedByALineFeedAloneGetsARecordTheNextStartReads) {
  const std::string apple = big5("apple,        蘋果\r\n").str();
  for (const std::string& ending : {std::string("b,Y\n"), std::string("b,Y\n\n")}) {
    SCOPED_TRACE(testing::readable(Big5Text(ending)));
    directory.writeWordTable(apple + ending);
    auto taught = runProgram(directory.path(), "\\\\ [q] [Q]\n|||b q\nqvx-dos\n", kUtf8);
    EXPECT_TRUE(holds(taught.out, "q是Q呀..\n")) << taught.out;
    EXPECT_TRUE(holds(taught.out, "b = Y\nq = Q\n> YQ\n")) << taught.out;
    EXPECT_EQ(taught.status, 0);
    EXPECT_EQ(directory.read("vx.dat"), apple + ending + "\r\r\nq,            Q\r\n");

    auto next = runProgram(directory.path(), "|||apple b q\nqvx-dos\n", kUtf8);
    EXPECT_TRUE(holds(next.out, "> 蘋果YQ\n")) << next.out;
    EXPECT_EQ(next.status, 0);
  }
}

// A Ctrl+Z further from the end than the append looks hides all that follows it from the
// reader: the teaching is refused with a line that says why, and the table is left as it was.
TEST_F(TeachingRunTest, TeachingBehindACtrlZThatHidesItIsRefused) {
  const std::string apple = big5("apple,        蘋果\r\n").str();
  for (std::size_t behind : {200, 5000, 100000}) {
    SCOPED_TRACE(behind);
    const std::string table = apple + "\x1A" + std::string(behind, 'x');
    directory.writeWordTable(table);
    auto refused = runProgram(directory.path(), "\\\\ [q] [Q]\nq||\nqvx-dos\n", kUtf8);
    EXPECT_TRUE(
        holds(refused.out,
              "\\\\ [q] [Q]\n字典檔中間有檔案結束記號(Ctrl+Z),之後寫的字都讀不到,這次不記了\n" +
                  prompt() + "q||\n" + prompt()))
        << refused.out;
    EXPECT_FALSE(holds(refused.out, "q是Q呀..")) << refused.out;
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(directory.read("vx.dat"), table);
    EXPECT_EQ(runProgram(directory.path(), "qvx-dos\n", kUtf8).status, 0);
  }
  // Near the end, the append writes over the Ctrl+Z, as DOS did, and the record is read.
  directory.writeWordTable(apple + "\x1A" + std::string(100, 'x'));
  auto taught = runProgram(directory.path(), "\\\\ [q] [Q]\nqvx-dos\n", kUtf8);
  EXPECT_TRUE(holds(taught.out, "q是Q呀..\n")) << taught.out;
  EXPECT_EQ(directory.read("vx.dat"), apple + "q,            Q\r\n");
}

TEST_F(TeachingRunTest, AMissingWordTableIsReportedWithItsNameAndDirectory) {
  TempDirectory empty;
  // /dev/null is a device and not a directory, so making anything below it fails even for a
  // privileged user.
  testing::ScopedVariable noUserTable("XDG_DATA_HOME", "/dev/null");
  auto result = runProgram(empty.path(), "", kUtf8);
  EXPECT_TRUE(holds(result.out, "\n檔案找不到 在 模組 VX-DOS")) << result.out;
  // The user's own table cannot be made below /dev/null, and the start directory has none.
  EXPECT_EQ(result.err,
            "vx-dos: cannot make /dev/null/vx-dos: Not a directory\n"
            "vx-dos: vx.dat not found in " +
                empty.path() + "\n");
  EXPECT_EQ(result.status, 1);
  // An empty table is enough to count as found. The exact text below also shows that the user's
  // directory is no longer tried once the start directory has a table.
  empty.write("vx.dat", "");
  EXPECT_EQ(runProgram(empty.path(), "", kUtf8).err,
            "vx-dos: vx.ph not found in " + empty.path() + "\n");
}

TEST_F(TeachingRunTest, TeachingUnderAMissingDirectoryNamesTheFileAndTheMissingDirectory) {
  // vx.ph holds the directory under which the taught word is to be written. Both of its levels are
  // missing, and the message names the upper one, where the path first breaks off.
  directory.write("vx.ph", "/nonexistent/dir/\r\n");
  auto result = runProgram(directory.path(), "\\\\ [ruler] [尺]\n", kUtf8);
  EXPECT_TRUE(holds(result.out, "\n路徑找不到 在 模組 VX-DOS")) << result.out;
  EXPECT_EQ(result.err, "vx-dos: /nonexistent/dir/vx.dat: there is no directory /nonexistent\n");
  EXPECT_EQ(result.status, 1);
}

// A table the system will not give is reported as DOS reported it, and the host's line names
// the file and the system's reason, as for a missing one.
TEST_F(TeachingRunTest, ATableThatCannotBeReadOrWrittenIsNamedWithTheReason) {
  const std::string access = "\n路徑或檔案存取錯誤 在 模組 VX-DOS";
  TempDirectory fifo;
  fifo.write("vx.ph", "\"\"\r\n");
  mkfifo(fifo.pathOf("vx.dat").c_str(), 0600);
  auto noFile = runProgram(fifo.path(), "", kUtf8);
  EXPECT_TRUE(holds(noFile.out, access)) << noFile.out;
  EXPECT_EQ(noFile.err, "vx-dos: cannot read " + fifo.pathOf("vx.dat") + ": not a regular file\n");
  EXPECT_EQ(noFile.status, 1);

  // The modes hold for any user but the superuser, whom the run then leaves for another.
  testing::ScopedVariable noConfig("XDG_CONFIG_HOME", "/nonexistent");
  auto asUser = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
  };
  chmod(directory.path().c_str(), 0755);
  chmod(directory.pathOf("vx.ph").c_str(), 0644);
  chmod(directory.pathOf("vx.dat").c_str(), 0444);
  auto readOnly = runProgram(directory.path(), "\\\\ [ruler] [尺]\n", kUtf8, asUser);
  EXPECT_TRUE(holds(readOnly.out, access)) << readOnly.out;
  EXPECT_EQ(readOnly.err,
            "vx-dos: cannot write " + directory.pathOf("vx.dat") + ": Permission denied\n");
  EXPECT_EQ(readOnly.status, 1);
  chmod(directory.pathOf("vx.dat").c_str(), 0);
  auto unreadable = runProgram(directory.path(), "", kUtf8, asUser);
  EXPECT_TRUE(holds(unreadable.out, access)) << unreadable.out;
  EXPECT_EQ(unreadable.err,
            "vx-dos: cannot read " + directory.pathOf("vx.dat") + ": Permission denied\n");
  EXPECT_EQ(unreadable.status, 1);
}

}  // namespace
}  // namespace vx
