#include "runtime/files/file_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vx {
namespace {

TEST(FileLockTest, ALockTheFileSystemRefusesIsSaidOnceAndTheFileGoesUnlocked) {
  const int unlockable = -1;  // flock refuses it as a file system without locks does
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(lockWholeFile(unlockable, LockKind::Exclusive));
  EXPECT_FALSE(lockWholeFile(unlockable, LockKind::Shared));
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("vx-dos: ", 0), 0u) << said;
}

}  // namespace
}  // namespace vx
