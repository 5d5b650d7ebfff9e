/*
 * Replaces fsync in the test binary and records the device and inode of each file synced while a
 * log exists. The list is global to the process, so two logs must not overlap.
 */
#include "support/fsync_log.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::vector<FileId>* syncedFiles = nullptr;

}  // namespace

extern "C" int fsync(int fd) {
  struct stat info;
  if (syncedFiles && ::fstat(fd, &info) == 0) syncedFiles->emplace_back(info.st_dev, info.st_ino);
  // The raw system call is needed because calling fsync by name would come back here.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace vx::testing {

FsyncLog::FsyncLog() { syncedFiles = new std::vector<FileId>; }

FsyncLog::~FsyncLog() {
  delete syncedFiles;
  syncedFiles = nullptr;
}

bool FsyncLog::synced(const std::string& path) const {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  // Matching by inode finds a file that was renamed after its sync.
  FileId file(info.st_dev, info.st_ino);
  return std::find(syncedFiles->begin(), syncedFiles->end(), file) != syncedFiles->end();
}

}  // namespace vx::testing
