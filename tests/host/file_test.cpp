#include "host/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/ending_signal.h"
#include "host/file_map.h"
#include "host/file_system.h"
#include "support/temp_directory.h"

namespace vx::host {
namespace {

using testing::TempDirectory;

OpenRules readWrite() {
  OpenRules rules;
  rules.access = OpenRules::Access::ReadWrite;
  return rules;
}

unsigned modeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The umask of the test run, set for the scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(HostFileTest, ALockWaitEndsOnTheEndingSignal) {
  // The note of the signal lasts the process, so the wait runs in a child of its own.
  EXPECT_EXIT(
      {
        TempDirectory here;
        here.write("t.dat", "x");
        File holder = std::move(*File::open(here.pathOf("t.dat"), readWrite()));
        File waiter = std::move(*File::open(here.pathOf("t.dat"), readWrite()));
        if (holder.lock(LockKind::Exclusive)) std::_Exit(2);
        std::thread signaller([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          noteEndingSignal(SIGTERM);
        });
        Outcome waited = waiter.lock(LockKind::Shared);
        signaller.join();
        std::_Exit(waited && waited->failure == Failure::Ended ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HostFileTest, ALockHeldElsewhereIsNotTakenWithoutWaiting) {
  TempDirectory here;
  here.write("t.dat", "x");
  File holder = std::move(*File::open(here.pathOf("t.dat"), readWrite()));
  File other = std::move(*File::open(here.pathOf("t.dat"), readWrite()));
  ASSERT_FALSE(holder.lock(LockKind::Exclusive));
  EXPECT_FALSE(*other.tryLock(LockKind::Shared));
  holder.unlock();
  EXPECT_TRUE(*other.tryLock(LockKind::Shared));
}

TEST(HostFileTest, NoFollowRefusesALinkAtTheLastName) {
  TempDirectory here;
  here.write("target", "secret");
  std::filesystem::create_symlink(here.pathOf("target"), here.pathOf("link"));
  OpenRules rules;
  rules.noFollow = true;
  Result<File> refused = File::open(here.pathOf("link"), rules);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.problem().failure, Failure::Unsafe);
  EXPECT_TRUE(File::open(here.pathOf("target"), rules));
  EXPECT_TRUE(File::open(here.pathOf("link"), {}));
  // A link in a directory above the last name is followed.
  std::filesystem::create_directory(here.pathOf("d"));
  here.write("d/f", "x");
  std::filesystem::create_directory_symlink(here.pathOf("d"), here.pathOf("dl"));
  EXPECT_TRUE(File::open(here.pathOf("dl/f"), rules));
}

TEST(HostFileTest, RegularOnlyRefusesAFifoWithoutWaitingForAWriter) {
  TempDirectory here;
  ASSERT_EQ(::mkfifo(here.pathOf("fifo").c_str(), 0600), 0);
  OpenRules rules;
  rules.regularOnly = true;
  Result<File> refused = File::open(here.pathOf("fifo"), rules);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.problem().failure, Failure::AccessDenied);
  Result<File> directory = File::open(here.path(), rules);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.problem().failure, Failure::AccessDenied);
}

TEST(HostFileTest, AnEmptyFileMapsAsNoBytes) {
  TempDirectory here;
  here.write("empty", "");
  here.write("full", "abc");
  File empty = std::move(*File::open(here.pathOf("empty"), {}));
  Result<MappedFile> none = MappedFile::of(empty, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->bytes().empty());
  none->release();
  File full = std::move(*File::open(here.pathOf("full"), {}));
  Result<MappedFile> mapped = MappedFile::of(full, 3);
  ASSERT_TRUE(mapped);
  MappedFile moved = std::move(*mapped);
  EXPECT_EQ(moved.bytes(), "abc");
}

TEST(HostFileTest, NewFilesTakeTheUmaskAndPrivateOnesAreTheUsersAlone) {
  TempDirectory here;
  Umask mask(022);
  OpenRules made = readWrite();
  made.createMissing = true;
  ASSERT_TRUE(File::open(here.pathOf("open"), made));
  EXPECT_EQ(modeOf(here.pathOf("open")), 0644u);
  made.userAlone = true;
  ASSERT_TRUE(File::open(here.pathOf("alone"), made));
  EXPECT_EQ(modeOf(here.pathOf("alone")), 0600u);
  Result<File> temporary = File::createNew(here.pathOf("t."));
  ASSERT_TRUE(temporary);
  EXPECT_EQ(modeOf(temporary->name()), 0600u);
  ASSERT_FALSE(temporary->takeNewFileMode());
  EXPECT_EQ(modeOf(temporary->name()), 0644u);
}

TEST(HostFileTest, PrivateDirectoriesAreTheUsersAloneWhateverTheUmask) {
  TempDirectory here;
  Umask mask(0);
  std::filesystem::create_directory(here.pathOf("open"));
  ::chmod(here.pathOf("open").c_str(), 0755);
  ASSERT_FALSE(makePrivateDirectories(here.pathOf("open/a/b")));
  EXPECT_EQ(modeOf(here.pathOf("open")), 0755u);  // there before, and kept as it was
  EXPECT_EQ(modeOf(here.pathOf("open/a")), 0700u);
  EXPECT_EQ(modeOf(here.pathOf("open/a/b")), 0700u);
  ASSERT_FALSE(makePrivateDirectoriesAbove(here.pathOf("open/c/file")));
  EXPECT_EQ(modeOf(here.pathOf("open/c")), 0700u);
  here.write("plain", "");
  Outcome blocked = makePrivateDirectories(here.pathOf("plain/d"));
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->failure, Failure::PathNotFound);
  EXPECT_EQ(blocked->reason, "Not a directory");
}

TEST(HostFileTest, TheStatusTellsWhoMayWriteADirectory) {
  TempDirectory here;
  std::filesystem::create_directory(here.pathOf("d"));
  ::chmod(here.pathOf("d").c_str(), 0700);
  Result<FileStatus> closed = statusOf(here.pathOf("d"));
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->kind, FileKind::Directory);
  EXPECT_TRUE(closed->ownedByUser);
  EXPECT_FALSE(closed->othersMayWrite);
  EXPECT_FALSE(closed->othersMayReach);
  ::chmod(here.pathOf("d").c_str(), 0750);
  EXPECT_FALSE(statusOf(here.pathOf("d"))->othersMayWrite);
  EXPECT_TRUE(statusOf(here.pathOf("d"))->othersMayReach);
  ::chmod(here.pathOf("d").c_str(), 0770);
  EXPECT_TRUE(statusOf(here.pathOf("d"))->othersMayWrite);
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
