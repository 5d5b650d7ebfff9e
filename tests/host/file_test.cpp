/*
 * Exercises files, locks, mappings, stamps and directories through real files in a temporary
 * directory, reading the results back by a second path where it can. Calls that return an Outcome
 * are false on success and hold the problem otherwise, so ASSERT_FALSE marks a step that must
 * work; a Result is true on success and is dereferenced for its value. Several tests open the same
 * path twice, since locks and stamps are about how separate opens of one file see each other.
 */
#include "host/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/ending_signal.h"
#include "host/file_map.h"
#include "host/file_system.h"
#include "support/current_directory.h"
#include "support/open_rules.h"
#include "support/temp_directory.h"

namespace vx::host {
namespace {

using testing::readWrite;
using testing::TempDirectory;

// Marks the test failed but lets it go on with an empty File, so a caller needs no check of its
// own. The problem is read only when the expectation fails, as gtest evaluates the streamed
// message only then.
File opened(const std::string& path, const OpenRules& rules = {}) {
  Result<File> file = File::open(path, rules);
  EXPECT_TRUE(file) << path << ": " << file.problem().reason;
  return file ? std::move(*file) : File();
}

// The child's exit code carries the verdict: 2 when the first lock could not be had, 1 when the
// wait ended in some other way, 0 when it ended with Failure::Ended. The holder never unlocks, so
// only the noted signal can end the wait as expected.
TEST(HostFileTest, ALockWaitEndsOnTheEndingSignal) {
  // The note of the signal lasts the process, so the wait runs in a child of its own.
  EXPECT_EXIT(
      {
        TempDirectory here;
        here.write("t.dat", "x");
        File holder = opened(here.pathOf("t.dat"), readWrite());
        File waiter = opened(here.pathOf("t.dat"), readWrite());
        if (holder.lock(LockKind::Exclusive)) std::_Exit(2);
        std::thread signaller([] {
          // The pause gives the main thread time to be waiting in lock before the signal is noted.
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          // Notes the signal by a direct call; no SIGTERM is raised, which would otherwise be able
          // to end the child.
          noteEndingSignal(SIGTERM);
        });
        Outcome waited = waiter.lock(LockKind::Shared);
        signaller.join();
        std::_Exit(waited && waited->failure == Failure::Ended ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A lock tells runs apart and nothing more: whoever holds none still reads and writes the file,
// on a system whose locks keep others from the bytes they cover too.
TEST(HostFileTest, ALockHeldElsewhereIsNotTakenWithoutWaitingAndKeepsNoBytesFromOthers) {
  TempDirectory here;
  here.write("t.dat", "xyz");
  File holder = opened(here.pathOf("t.dat"), readWrite());
  File other = opened(here.pathOf("t.dat"), readWrite());
  ASSERT_FALSE(holder.lock(LockKind::Exclusive));
  // tryLock gives a Result of bool: the dereferenced false means that the lock is held elsewhere,
  // not that the call failed.
  EXPECT_FALSE(*other.tryLock(LockKind::Shared));
  EXPECT_FALSE(*other.tryLock(LockKind::Exclusive));
  Result<std::string> read = other.readAll();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "xyz");
  // Offset 3 is the end of "xyz", so the write makes "xyzw" although the exclusive lock is still
  // held.
  EXPECT_FALSE(other.writeAt(3, "w"));
  holder.unlock();
  // Shared locks go together, so both opens get one; the third open is then refused an exclusive
  // lock.
  EXPECT_TRUE(*other.tryLock(LockKind::Shared));
  EXPECT_TRUE(*holder.tryLock(LockKind::Shared));
  EXPECT_FALSE(*opened(here.pathOf("t.dat"), readWrite()).tryLock(LockKind::Exclusive));
  EXPECT_EQ(here.read("t.dat"), "xyzw");
}

TEST(HostFileTest, AReadOrWriteAtAnOffsetLeavesWhereTheFileStands) {
  TempDirectory here;
  OpenRules made = readWrite();
  made.createMissing = true;
  File file = opened(here.pathOf("t.dat"), made);
  ASSERT_FALSE(file.write("ab"));
  char byte;
  ASSERT_TRUE(file.readAt(0, &byte, 1));
  // The file stands at 2 after "ab". This write reaches past the end to offset 5, and "cd" still
  // lands at 2 and 3, leaving byte 4 as a zero: six bytes in all, hence the explicit length below.
  ASSERT_FALSE(file.writeAt(5, "z"));
  ASSERT_FALSE(file.write("cd"));
  EXPECT_EQ(*file.readAll(), std::string("abcd\0z", 6));
  // Starting over both empties the file and goes back to its beginning: without the first, "bcd"
  // and more would follow the "e"; without the second, zeros would come before it.
  ASSERT_FALSE(file.startOver());
  ASSERT_FALSE(file.write("e"));
  EXPECT_EQ(here.read("t.dat"), "e");
}

TEST(HostFileTest, AnAppendOnlyFileWritesAtItsEnd) {
  TempDirectory here;
  here.write("t.dat", "ab");
  OpenRules rules = readWrite();
  rules.appendOnly = true;
  File file = opened(here.pathOf("t.dat"), rules);
  // A fresh open otherwise stands at offset 0, where this write would replace "ab".
  ASSERT_FALSE(file.write("cd"));
  ASSERT_FALSE(file.write("e"));
  EXPECT_EQ(here.read("t.dat"), "abcde");
}

TEST(HostFileTest, NoFollowRefusesALinkAtTheLastName) {
  TempDirectory here;
  here.write("target", "secret");
  std::error_code error;
  std::filesystem::create_symlink(here.pathOf("target"), here.pathOf("link"), error);
  // Making links can need a right the user lacks, as on Windows, so the test is skipped rather
  // than failed.
  if (error) GTEST_SKIP() << "this user may make no links here: " << error.message();
  OpenRules rules;
  rules.noFollow = true;
  Result<File> refused = File::open(here.pathOf("link"), rules);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.problem().failure, Failure::Unsafe);
  // The same rules open the target by its own name, and the link opens without them, so the
  // refusal comes from noFollow meeting a link.
  EXPECT_TRUE(File::open(here.pathOf("target"), rules));
  EXPECT_TRUE(File::open(here.pathOf("link"), {}));
  // A link in a directory above the last name is followed.
  std::filesystem::create_directory(here.pathOf("d"));
  here.write("d/f", "x");
  std::filesystem::create_directory_symlink(here.pathOf("d"), here.pathOf("dl"));
  EXPECT_TRUE(File::open(here.pathOf("dl/f"), rules));
}

TEST(HostFileTest, RegularOnlyRefusesADirectory) {
  TempDirectory here;
  OpenRules rules;
  rules.regularOnly = true;
  Result<File> directory = File::open(here.path(), rules);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.problem().failure, Failure::AccessDenied);
  here.write("plain", "x");
  // A plain file passes under the same rules, so the refusal above is about the kind of file.
  EXPECT_TRUE(File::open(here.pathOf("plain"), rules));
}

TEST(HostFileTest, AnEmptyFileMapsAsNoBytes) {
  TempDirectory here;
  here.write("empty", "");
  here.write("full", "abc");
  File empty = opened(here.pathOf("empty"));
  // POSIX mmap refuses a length of zero, so an empty file has to give an empty view rather than a
  // problem.
  Result<MappedFile> none = MappedFile::of(empty, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->bytes().empty());
  none->release();
  File full = opened(here.pathOf("full"));
  Result<MappedFile> mapped = MappedFile::of(full, 3);
  ASSERT_TRUE(mapped);
  // The view must survive a move of its owner, and release must leave the bytes readable: it is
  // not an unmapping.
  MappedFile moved = std::move(*mapped);
  EXPECT_EQ(moved.bytes(), "abc");
  moved.release();
  EXPECT_EQ(moved.bytes(), "abc");
}

TEST(HostFileTest, AStampTellsTheFileAndItsState) {
  TempDirectory here;
  here.write("a", "one");
  // The same contents and size as the first file, so only the file's identity can tell the two
  // apart.
  here.write("b", "one");
  FileStamp a = opened(here.pathOf("a")).status()->stamp;
  FileStamp again = statusOf(here.pathOf("a"))->stamp;
  FileStamp b = opened(here.pathOf("b")).status()->stamp;
  EXPECT_EQ(a, again);
  EXPECT_TRUE(a.sameFile(again));
  EXPECT_FALSE(a.sameFile(b));
  EXPECT_EQ(a.size, 3u);
  // Puts the write at a later time than the first stamp, beyond the step of a coarse file clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  File file = opened(here.pathOf("a"), readWrite());
  // Four bytes from offset 3 make the size 7; the file stays the same one while its stamp no
  // longer compares equal.
  ASSERT_FALSE(file.writeAt(3, "more"));
  FileStamp written = file.status()->stamp;
  EXPECT_TRUE(written.sameFile(a));
  EXPECT_EQ(written.size, 7u);
  EXPECT_NE(written, a);
}

TEST(HostFileTest, APrivateDirectoryIsTheUsersAlone) {
  TempDirectory here;
  ASSERT_FALSE(makePrivateDirectories(here.pathOf("a/b")));
  for (const char* name : {"a", "a/b"}) {
    SCOPED_TRACE(name);
    Result<FileStatus> status = statusOf(here.pathOf(name));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, FileKind::Directory);
    EXPECT_TRUE(status->ownedByUser);
    EXPECT_FALSE(status->othersMayWrite);
    EXPECT_FALSE(status->othersMayReach);
  }
  // The last name is taken as a file's, so it is the directory above it, c, that must be there
  // afterwards.
  ASSERT_FALSE(makePrivateDirectoriesAbove(here.pathOf("c/file")));
  EXPECT_EQ(statusOf(here.pathOf("c"))->kind, FileKind::Directory);
  {
    // A relative path is made from the current directory; the check after the scope uses the full
    // path to show where it went.
    testing::CurrentDirectory inside(here.path());
    ASSERT_FALSE(makePrivateDirectories("e/f"));
  }
  EXPECT_EQ(statusOf(here.pathOf("e/f"))->kind, FileKind::Directory);
  here.write("plain", "");
  // A plain file stands where a directory is needed, so nothing can be made below it.
  Outcome blocked = makePrivateDirectories(here.pathOf("plain/d"));
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->failure, Failure::PathNotFound);
  EXPECT_EQ(blocked->reason, "Not a directory");
}

TEST(HostFileTest, AFileMadeNewHasANameOfItsOwnAndOneOfNoNameGoesWhenClosed) {
  TempDirectory here;
  Result<File> first = File::createNew(here.pathOf("t."));
  Result<File> second = File::createNew(here.pathOf("t."));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->name(), second->name());
  // rfind with position 0 matches only at the start, so this checks that the name begins with the
  // given prefix.
  EXPECT_EQ(first->name().rfind(here.pathOf("t."), 0), 0u);
  EXPECT_TRUE(statusOf(first->name()));
  {
    Result<File> unnamed = File::createUnnamed(here.path());
    ASSERT_TRUE(unnamed);
    ASSERT_FALSE(unnamed->write("index"));
    EXPECT_TRUE(unnamed->name().empty());
  }
  *first = File();
  *second = File();
  // The two named files outlast their closing; the unnamed one, closed at the end of its scope,
  // leaves no entry.
  EXPECT_EQ(entriesOf(here.path())->size(), 2u);
}

TEST(HostFileTest, ARenameReplacesAndALinkKeepsWhatIsThere) {
  TempDirectory here;
  here.write("new", "new");
  here.write("old", "old");
  here.write("kept", "kept");
  ASSERT_FALSE(replaceByRename(here.pathOf("new"), here.pathOf("old")));
  EXPECT_EQ(here.read("old"), "new");
  EXPECT_FALSE(statusOf(here.pathOf("new")));
  // A name already taken counts as success and keeps its contents; only a free name, as "linked"
  // below, gets the link.
  ASSERT_FALSE(linkUnlessThere(here.pathOf("old"), here.pathOf("kept")));
  EXPECT_EQ(here.read("kept"), "kept");
  ASSERT_FALSE(linkUnlessThere(here.pathOf("old"), here.pathOf("linked")));
  EXPECT_EQ(here.read("linked"), "new");
  ASSERT_FALSE(remove(here.pathOf("old")));
  Outcome gone = remove(here.pathOf("old"));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->failure, Failure::NotFound);
}

// A directory held open keeps finding its names whatever the current directory becomes.
TEST(HostFileTest, NamesAreFoundFromADirectoryHeldOpen) {
  TempDirectory here;
  std::filesystem::create_directory(here.pathOf("data"));
  here.write("data/vx.dat", "table");
  Result<Directory> data = Directory::open(here.pathOf("data"));
  ASSERT_TRUE(data);
  OpenRules rules;
  // The rules hold a plain pointer, so the Directory must outlive every open made with them.
  rules.from = &*data;
  Result<File> table = File::open("vx.dat", rules);
  ASSERT_TRUE(table);
  EXPECT_EQ(*table->readAll(), "table");
  Result<FileStatus> status = statusOf("vx.dat", &*data);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->stamp.sameFile(table->status()->stamp));
  EXPECT_EQ(statusOf("none", &*data).problem().failure, Failure::NotFound);
  EXPECT_FALSE(Directory::open(here.pathOf("none")));
}

// A directory held open is told of, and names are found from it, whatever its path names later:
// a directory put in its place meanwhile is not the one checked.
TEST(HostFileTest, AHeldDirectoryIsTheOneItsStatusAndNamesComeFrom) {
  TempDirectory here;
  std::filesystem::create_directory(here.pathOf("d"));
  ::chmod(here.pathOf("d").c_str(), 0700);
  here.write("d/file", "held");
  Result<Directory> held = Directory::open(here.pathOf("d"));
  ASSERT_TRUE(held);
  std::filesystem::rename(here.pathOf("d"), here.pathOf("moved"));
  std::filesystem::create_directory(here.pathOf("d"));
  ::chmod(here.pathOf("d").c_str(), 0777);
  here.write("d/file", "planted");
  Result<FileStatus> status = held->status();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, FileKind::Directory);
  EXPECT_FALSE(status->othersMayWrite);
  EXPECT_TRUE(status->stamp.sameFile(statusOf(here.pathOf("moved"))->stamp));
  OpenRules rules;
  rules.from = &*held;
  Result<File> file = File::open("file", rules);
  ASSERT_TRUE(file);
  EXPECT_EQ(*file->readAll(), "held");
}

}  // namespace
}  // namespace vx::host
