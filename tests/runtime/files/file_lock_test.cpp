#include "runtime/files/file_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/notices.h"

namespace vx {
namespace {

TEST(FileLockTest, ALockTheFileSystemRefusesIsSaidOnceAndTheFileGoesUnlocked) {
  std::vector<std::string> said;
  setNoticeSink([&said](const std::string& line) { said.push_back(line); });
  host::File
      unlockable;  // holds no file, so the lock is refused as a file system without locks does
  EXPECT_FALSE(lockWholeFile(unlockable, host::LockKind::Exclusive));
  EXPECT_FALSE(lockWholeFile(unlockable, host::LockKind::Shared));
  setNoticeSink({});
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("vx-dos: the file system does not lock the word table (", 0), 0u)
      << said[0];
}

}  // namespace
}  // namespace vx
