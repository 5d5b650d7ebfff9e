/*
 * Turns the result of a stat call into the host's own FileStatus: kind, identity, size, times, and
 * who owns or may touch the file. Only the owner test asks the system anything, namely the
 * effective user.
 */
#include "host/posix/file_status.h"

#include <unistd.h>

namespace vx::host::posix {

FileStatus statusFrom(const struct stat& info) {
  FileStatus status;
  status.kind = S_ISREG(info.st_mode)   ? FileKind::Regular
                : S_ISDIR(info.st_mode) ? FileKind::Directory
                                        : FileKind::Other;
  FileStamp& stamp = status.stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  // st_size is signed; a negative one becomes 0 rather than a huge unsigned number.
  stamp.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
#ifdef __APPLE__
  stamp.modifiedSeconds = info.st_mtimespec.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtimespec.tv_nsec;
  stamp.changedSeconds = info.st_ctimespec.tv_sec;
  stamp.changedNanoseconds = info.st_ctimespec.tv_nsec;
#else
  stamp.modifiedSeconds = info.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
  stamp.changedSeconds = info.st_ctim.tv_sec;
  stamp.changedNanoseconds = info.st_ctim.tv_nsec;
#endif
  status.ownedByUser = info.st_uid == ::geteuid();
  status.othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // Any bit for group or others counts: 0640 sets this but not othersMayWrite, 0600 sets neither.
  status.othersMayReach = (info.st_mode & 077) != 0;
  return status;
}

}  // namespace vx::host::posix
