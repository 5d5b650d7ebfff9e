/*
 * Checks how file handling meets POSIX modes and file types: the permission bits left on new
 * files, temporary files and directories, and how such bits come back in a status. Each test works
 * in its own temporary directory. An Outcome carries a problem, so ASSERT_FALSE on one means
 * success, while a Result is true on success.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/file.h"
#include "host/file_system.h"
#include "support/open_rules.h"
#include "support/temp_directory.h"

namespace vx::host {
namespace {

using testing::readWrite;
using testing::TempDirectory;

unsigned modeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The umask of the test run, set for the scope.
class Umask {
 public:
  // umask returns the mask it replaces, which the destructor puts back; the mask belongs to the
  // whole process.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(HostFilePosixTest, RegularOnlyRefusesAFifoWithoutWaitingForAWriter) {
  TempDirectory here;
  ASSERT_EQ(::mkfifo(here.pathOf("fifo").c_str(), 0600), 0);
  OpenRules rules;
  rules.regularOnly = true;
  // A blocking open of a FIFO for reading waits for a writer, and none comes here, so an open that
  // waited would hang the test.
  Result<File> refused = File::open(here.pathOf("fifo"), rules);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.problem().failure, Failure::AccessDenied);
}

TEST(HostFilePosixTest, NewFilesTakeTheUmaskAndPrivateOnesAreTheUsersAlone) {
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
  // The temporary file gives up 0600 for what a plain new file gets: 0666 less the mask's 022 is
  // 0644.
  ASSERT_FALSE(temporary->takeNewFileMode());
  EXPECT_EQ(modeOf(temporary->name()), 0644u);
}

TEST(HostFilePosixTest, PrivateDirectoriesAreTheUsersAloneWhateverTheUmask) {
  TempDirectory here;
  // A mask of 0 takes no bits away, so the 0700 below has to come from the making of the
  // directories itself.
  Umask mask(0);
  std::filesystem::create_directory(here.pathOf("open"));
  ::chmod(here.pathOf("open").c_str(), 0755);
  ASSERT_FALSE(makePrivateDirectories(here.pathOf("open/a/b")));
  EXPECT_EQ(modeOf(here.pathOf("open")), 0755u);  // there before, and kept as it was
  EXPECT_EQ(modeOf(here.pathOf("open/a")), 0700u);
  EXPECT_EQ(modeOf(here.pathOf("open/a/b")), 0700u);
  ASSERT_FALSE(makePrivateDirectoriesAbove(here.pathOf("open/c/file")));
  EXPECT_EQ(modeOf(here.pathOf("open/c")), 0700u);
}

TEST(HostFilePosixTest, TheStatusTellsWhoMayWriteADirectory) {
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
  // 0750 lets the group enter and list but not write; 0770 adds the write bit, and the group
  // counts as others.
  EXPECT_FALSE(statusOf(here.pathOf("d"))->othersMayWrite);
  EXPECT_TRUE(statusOf(here.pathOf("d"))->othersMayReach);
  ::chmod(here.pathOf("d").c_str(), 0770);
  EXPECT_TRUE(statusOf(here.pathOf("d"))->othersMayWrite);
}

}  // namespace
}  // namespace vx::host
