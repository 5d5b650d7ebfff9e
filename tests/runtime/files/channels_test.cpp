/*
 * Exercises Channels on real files in a temporary directory that is also the current one, so bare
 * names such as t.dat resolve there. The append tests print records on a numbered channel, close
 * it and compare the file byte for byte; some then read the file back through the same Channels.
 * The close comes before the comparison because it writes out what the prints left buffered, and
 * it is also where a failed write is raised. Other tests cover the error codes, file locking,
 * syncing and how names are resolved.
 */
#include "runtime/files/channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/files/append_file.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/current_directory.h"
#include "support/fsync_log.h"
#include "support/raised_error.h"

namespace vx {
namespace {

using testing::errorOf;

class ChannelsTest : public ::testing::Test {
 protected:
  // An empty `existing` writes nothing, so t.dat is then missing, or stays as an earlier call in
  // the same test left it.
  void append(const std::string& existing, const std::string& text) {
    if (!existing.empty()) here.directory.write("t.dat", existing);
    files.openAppend("t.dat"_bytes, 1);
    files.print(1, Big5Text(text), PrintForm::Line);
    files.close(1);
  }
  std::string file() const { return here.directory.read("t.dat"); }

  // Declared before `files`, so the directory is current before the channels are made and outlives
  // them.
  testing::InTemporaryDirectory here;
  Channels files;
};

// The Ctrl+Z stands at offset 5 and the record starts there, so the mark is overwritten and the
// file ends up 8 bytes long.
TEST_F(ChannelsTest, AppendWritesAfterTheDataAndOverCtrlZ) {
  append("a,b\r\n\x1A", "c");
  EXPECT_EQ(file(), "a,b\r\nc\r\n");
}

TEST_F(ChannelsTest, AppendCreatesAMissingFile) {
  append("", "c");
  EXPECT_EQ(file(), "c\r\n");
}

TEST_F(ChannelsTest, AppendDropsWhatFollowedTheCtrlZ) {
  append("a\r\n\x1Ajunk after the end", "c");
  EXPECT_EQ(file(), "a\r\nc\r\n");
}

// The data is 202 bytes, so the search starts at offset 74 and misses the Ctrl+Z at offset 1. The
// mark then counts as data and the record goes to the very end.
TEST_F(ChannelsTest, OnlyTheLast128BytesAreSearchedForCtrlZ) {
  std::string data = "a\x1A" + std::string(200, 'x');
  append(data, "c");
  EXPECT_EQ(file(), data + "c\r\n");
}

TEST_F(ChannelsTest, TheCommaFormPadsToTheNextZoneAndNeverWraps) {
  struct {
    std::string before;
    std::string text;
    // Zones are 14 columns wide: 5 bytes take 9 blanks, and 100 take 12 to reach 112. Text that
    // just fills a zone gets a whole blank one, 14 more. A line end in `before` restarts the
    // count, and a two-byte character counts as two columns, so "\xA4\xA4" and "a" leave 11.
    std::size_t blanks;
  } cases[] = {
      {"", "apple", 9},      {"", std::string(13, 'k'), 1},   {"", std::string(14, 'k'), 14},
      {"xy\r\n", "abc", 11}, {"", std::string(100, 'k'), 12}, {"\xA4\xA4", "a", 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this the append would continue after the previous row's line.
    std::remove((here.directory.path() + "/t.dat").c_str());
    files.openAppend("t.dat"_bytes, 1);
    // The continuing form adds neither blanks nor a line end, so it only sets the column that the
    // zoned print starts from.
    files.print(1, Big5Text(c.before), PrintForm::Continuing);
    files.print(1, Big5Text(c.text), PrintForm::Zoned);
    files.print(1, "v"_bytes, PrintForm::Line);
    files.close(1);
    EXPECT_EQ(file(), c.before + c.text + std::string(c.blanks, ' ') + "v\r\n");
  }
}

TEST_F(ChannelsTest, ARecordWrittenAsTheTeachingCommandDoesReadsBack) {
  files.openAppend("t.dat"_bytes, 1);
  files.print(1, "student,"_bytes, PrintForm::Zoned);
  files.print(1, "\xBE\xC7\xA5\xCD"_bytes, PrintForm::Line);
  files.close(1);
  // "student," is 8 bytes, so 6 blanks lead to column 14. The reader skips them, and the second
  // field comes back without them.
  EXPECT_EQ(file(), "student,      \xBE\xC7\xA5\xCD\r\n");
  files.openInput("t.dat"_bytes, 1);
  EXPECT_EQ(files.readField(1), "student");
  EXPECT_EQ(files.readField(1), "\xBE\xC7\xA5\xCD");
  EXPECT_TRUE(files.atEnd(1));
}

// The reader ends a field at a carriage return, and drops a line feed together with a carriage
// return right after it: a line ended by a line feed alone runs on into what follows.
TEST_F(ChannelsTest, TheAppendEndsTheLastLineAsTheReaderSeesIt) {
  struct {
    const char* data;
    // After "x\n" a single carriage return would be dropped together with the line feed, so
    // "\r\r\n" is added and the second return ends the field. "x\r" is already ended and gets
    // nothing. "x\x1A\r\n" is cut at the mark, which leaves an unfinished "x".
    const char* written;
  } cases[] = {{"", "k\r\n"},
               {"x", "x\r\nk\r\n"},
               {"x\r\n", "x\r\nk\r\n"},
               {"x\r\n\x1A", "x\r\nk\r\n"},
               {"x\x1A\r\n", "x\r\nk\r\n"},
               {"x\r", "x\rk\r\n"},
               {"x\n", "x\n\r\r\nk\r\n"},
               {"x\n\n", "x\n\n\r\r\nk\r\n"},
               {"y,x\r\n\n", "y,x\r\n\nk\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::readable(Big5Text(std::string_view(c.data))));
    here.directory.write("t.dat", c.data);
    files.openAppend("t.dat"_bytes, 1);
    files.startLine(1);
    files.print(1, "k"_bytes, PrintForm::Line);
    files.close(1);
    EXPECT_EQ(file(), c.written);
    // The record is the last field the reader gives.
    files.openInput("t.dat"_bytes, 1);
    Big5Text last;
    while (!files.atEnd(1)) last = files.readField(1);
    // Channel 1 must be free again, since the next row opens it for append.
    files.close(1);
    EXPECT_EQ(last, "k"_bytes);
  }
}

TEST_F(ChannelsTest, FailuresRaiseTheirFileErrors) {
  here.directory.write("plain", "x");
  mkdir("sub", 0755);
  // Channels 7 and 8 stay open through the whole table: the wrong-mode and already-open rows need
  // one channel in each mode.
  files.openInput("plain"_bytes, 7);
  files.openAppend("out"_bytes, 8);
  struct {
    const char* what;
    std::function<void()> action;
    // A missing last component is FileNotFound, but a missing or non-directory component before it
    // is PathNotFound. On an append channel the end test gives BadFileMode while a read gives
    // InputPastEnd.
    ErrorCode code;
  } cases[] = {
      {"missing file", [&] { files.openInput("none"_bytes, 1); }, ErrorCode::FileNotFound},
      {"missing directory", [&] { files.openInput("nodir/x"_bytes, 1); }, ErrorCode::PathNotFound},
      {"missing directory, append", [&] { files.openAppend("nodir/x"_bytes, 1); },
       ErrorCode::PathNotFound},
      {"a file used as a directory", [&] { files.openInput("plain/x"_bytes, 1); },
       ErrorCode::PathNotFound},
      {"a directory as input", [&] { files.openInput("sub"_bytes, 1); },
       ErrorCode::PathFileAccessError},
      {"a directory for append", [&] { files.openAppend("sub"_bytes, 1); },
       ErrorCode::PathFileAccessError},
      {"a zero byte in the name", [&] { files.openAppend("vx\0.dat"_bytes, 1); },
       ErrorCode::BadFileNameOrNumber},
      {"channel 0", [&] { files.openInput("plain"_bytes, 0); }, ErrorCode::BadFileNameOrNumber},
      {"channel 256", [&] { files.atEnd(256); }, ErrorCode::BadFileNameOrNumber},
      {"already open", [&] { files.openInput("plain"_bytes, 7); }, ErrorCode::FileAlreadyOpen},
      {"read a closed channel", [&] { files.readField(3); }, ErrorCode::BadFileNameOrNumber},
      {"print to a closed channel", [&] { files.print(3, "x"_bytes, PrintForm::Line); },
       ErrorCode::BadFileNameOrNumber},
      {"print to input", [&] { files.print(7, "x"_bytes, PrintForm::Line); },
       ErrorCode::BadFileMode},
      {"end test on append", [&] { files.atEnd(8); }, ErrorCode::BadFileMode},
      {"read from append", [&] { files.readField(8); }, ErrorCode::InputPastEnd},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.action), c.code) << c.what;
  files.close(3);  // closing a closed channel does nothing
  EXPECT_TRUE(files.isOpen(7));
  // The refused second open and the refused print must leave channel 7 open and still at its first
  // byte.
  EXPECT_EQ(files.readField(7), "x");
}

TEST_F(ChannelsTest, AMissingFileIsNamedWithWhatIsWrongWithItsPath) {
  here.directory.write("plain", "x");
  mkdir("sub", 0755);
  const std::string cwd = std::filesystem::current_path().string();
  struct {
    std::string name;
    // A bare name is reported with the directory searched, a longer one by its full path. When the
    // path itself is broken, the note names the first component at fault: nodir, not nodir/deeper.
    std::string note;
    bool pathMissing;  // else the append makes the file
  } cases[] = {
      {"vx.dat", "vx-dos: vx.dat not found in " + cwd, false},
      {"sub/vx.dat", "vx-dos: " + cwd + "/sub/vx.dat not found", false},
      {"nodir/deeper/vx.dat",
       "vx-dos: " + cwd + "/nodir/deeper/vx.dat: there is no directory " + cwd + "/nodir", true},
      {"/nonexistent/dir/vx.dat",
       "vx-dos: /nonexistent/dir/vx.dat: there is no directory /nonexistent", true},
      {"plain/vx.dat", "vx-dos: " + cwd + "/plain/vx.dat: " + cwd + "/plain is not a directory",
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::raisedBy([&] { files.openInput(Big5Text(c.name), 1); }).note, c.note);
    if (c.pathMissing) {
      EXPECT_EQ(testing::raisedBy([&] { files.openAppend(Big5Text(c.name), 1); }).note, c.note);
    }
  }
}

TEST_F(ChannelsTest, AReadOnlyFileRefusesTheAppend) {
  std::string name = here.directory.path() + "/ro.dat";
  if (geteuid() == 0) {
    // Root writes any file whatever its mode bits; sysfs refuses it even root.
    name = "/sys/kernel/uevent_seqnum";
    int fd = open(name.c_str(), O_RDWR);
    // Only a refusal with EACCES makes the file fit for this test. errno is read only when the
    // open failed, since a successful open does not set it.
    if (fd >= 0 || errno != EACCES) {
      if (fd >= 0) close(fd);
      GTEST_SKIP() << "no file here that root cannot write";
    }
  } else {
    here.directory.write("ro.dat", "a,b\r\n");
    chmod(name.c_str(), 0444);
  }
  EXPECT_EQ(errorOf([&] { files.openAppend(Big5Text(name), 1); }), ErrorCode::PathFileAccessError);
  EXPECT_FALSE(files.isOpen(1));
}

TEST_F(ChannelsTest, OnlyARegularFileOpens) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  int writer = open("fifo", O_RDWR);  // so that an open that waits for one returns
  // The devices would accept an open and reads or writes without error, so the refusal has to come
  // from the kind of file.
  struct {
    const char* name;
    bool forAppend;
  } cases[] = {{"fifo", false}, {"fifo", true}, {"/dev/null", false}, {"/dev/zero", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf([&] {
                Big5Text name{std::string_view(c.name)};
                c.forAppend ? files.openAppend(name, 1) : files.openInput(name, 1);
              }),
              ErrorCode::PathFileAccessError);
    EXPECT_FALSE(files.isOpen(1));
  }
  close(writer);
}

// Writes to /dev/full fail with ENOSPC. Channels opens regular files only, so the device is handed
// to AppendFile directly.
TEST(AppendFileTest, AFullDiskIsReportedAtTheClose) {
  host::OpenRules rules;
  rules.access = host::OpenRules::Access::ReadWrite;
  auto file = AppendFile::open(std::move(*host::File::open("/dev/full", rules)));
  // Must raise nothing here: the bytes are only buffered, and the close is what meets the full
  // disk.
  file->write("x\r\n");
  EXPECT_EQ(errorOf([&] { file->close(); }), ErrorCode::DiskFull);
}

TEST_F(ChannelsTest, ANewFileIsSyncedWithItsDirectory) {
  {
    testing::FsyncLog log;
    append("", "c");
    EXPECT_TRUE(log.synced(here.directory.pathOf("t.dat")));
    // Syncing a file does not secure its name, which is an entry in the directory, so a newly made
    // file needs both syncs.
    EXPECT_TRUE(log.synced(here.directory.path()));
  }
  // The first log ended with its block, so the directory sync noted there cannot count here.
  testing::FsyncLog log;
  append("", "d");  // the file is there now
  EXPECT_TRUE(log.synced(here.directory.pathOf("t.dat")));
  EXPECT_FALSE(log.synced(here.directory.path()));
}

// The data is 103 bytes with the Ctrl+Z at offset 102. The record is 41 bytes, one blank, "value"
// and a line end, 49 in all, and would reach offset 151. Only 18 bytes fit below the limit of 120,
// and the overwritten Ctrl+Z has to come back as well.
TEST_F(ChannelsTest, AWriteThatFailsHalfwayLeavesTheFileAsItWas) {
  const std::string data = std::string(100, 'a') + "\r\n\x1A";
  here.directory.write("t.dat", data);
  // The default action of SIGXFSZ ends the process; ignored, it lets the write fail with an error
  // instead.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous;
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Only the soft limit is lowered, so the process may raise it again without privileges.
  small.rlim_cur = 120;  // room for a part of the record only
  setrlimit(RLIMIT_FSIZE, &small);
  files.openAppend("t.dat"_bytes, 1);
  files.print(1, Big5Text(40, 'k') + ","_bytes, PrintForm::Zoned);
  files.print(1, "value"_bytes, PrintForm::Line);
  ErrorCode code = errorOf([&] { files.close(1); });
  // The limit covers the whole process, so it is lifted before the expectations, whose failure
  // reports may themselves go to a file.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(code, ErrorCode::DiskFull);
  EXPECT_EQ(file(), data);
}

TEST_F(ChannelsTest, TheEndOfTheRunWritesOutWhatIsBuffered) {
  {
    Channels atTheEnd;
    atTheEnd.openAppend("t.dat"_bytes, 1);
    atTheEnd.print(1, "kept"_bytes, PrintForm::Line);
    atTheEnd.closeAll();
    EXPECT_FALSE(atTheEnd.isOpen(1));
  }
  EXPECT_EQ(file(), "kept\r\n");
}

TEST_F(ChannelsTest, TheAppendHoldsALockUntilItIsClosed) {
  // Tells whether another process could lock t.dat now; the child's lock goes when it exits.
  auto tryLock = [&] {
    pid_t child = fork();
    if (child == 0) {
      // A flock lock belongs to the open file description. The descriptors inherited through fork
      // share the parent's, so the child has to open the file afresh to compete for the lock.
      int fd = open("t.dat", O_RDWR);
      // _exit skips the exit handlers and stream flushing that the child copied from the test
      // process.
      _exit(flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  files.openAppend("t.dat"_bytes, 1);
  EXPECT_FALSE(tryLock());
  files.close(1);
  EXPECT_TRUE(tryLock());
}

TEST_F(ChannelsTest, NamesCanBeTakenFromTheDataDirectory) {
  here.directory.write("t.dat", "start\r\n");
  mkdir("elsewhere", 0755);
  // Ends before the fixture does, so the old current directory is back before the temporary one is
  // removed.
  testing::CurrentDirectory moved(here.directory.path() + "/elsewhere");
  files.openInput("t.dat"_bytes, 1, NameBase::Data);
  EXPECT_EQ(files.readField(1), "start");
  // Without NameBase::Data the name is taken from the current directory, which holds no t.dat.
  // Channel 2 is used because 1 is still open.
  EXPECT_EQ(errorOf([&] { files.openInput("t.dat"_bytes, 2); }), ErrorCode::FileNotFound);
}

TEST_F(ChannelsTest, TheDataDirectoryCanBeNamed) {
  mkdir("table", 0755);
  here.directory.write("table/t.dat", "named\r\n");
  // The relative name is settled when it is set: the file is still found after the current
  // directory becomes the root.
  files.setDataDirectory("table");
  testing::CurrentDirectory moved("/");
  files.openInput("t.dat"_bytes, 1, NameBase::Data);
  EXPECT_EQ(files.readField(1), "named");
  EXPECT_EQ(errorOf([&] { files.setDataDirectory(here.directory.path() + "/none"); }),
            ErrorCode::PathNotFound);
  EXPECT_EQ(errorOf([&] { files.setDataDirectory(here.directory.path() + "/table/t.dat"); }),
            ErrorCode::PathNotFound);
  files.close(1);
  files.openInput("t.dat"_bytes, 1, NameBase::Data);  // a failed naming keeps the directory
  EXPECT_EQ(files.readField(1), "named");
}

}  // namespace
}  // namespace vx
