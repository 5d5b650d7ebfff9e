/*
 * Stamps, reads and writes open files through bare descriptors, repeating a read or write that a
 * signal interrupts. Reads use pread, so they name their own offset and leave the descriptor's
 * position alone, while a write starts at that position and moves it. The stamp and the ranged
 * reads turn a failure into a run error; the whole-file read and the write return false instead
 * and leave `errno` to the caller.
 */
#include "runtime/files/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files/file_errors.h"
#include "state/errors.h"

namespace vx {

FileStamp stampOf(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) raiseError(transferErrorOf(errno));
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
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
  return stamp;
}

std::size_t readAt(int fd, std::uint64_t from, char* into, std::size_t count) {
  std::size_t done = 0;
  // One pread may return fewer bytes than asked, so only a result of zero is taken as the file's
  // end.
  while (done < count) {
    ssize_t got = ::pread(fd, into + done, count - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) raiseError(transferErrorOf(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::string readBytes(int fd, std::uint64_t from, std::size_t count) {
  std::string bytes(count, '\0');
  // The string has its full size first so the read can fill it in place: 100 bytes asked with 30
  // left gives 30.
  bytes.resize(readAt(fd, from, bytes.data(), count));
  return bytes;
}

bool readWholeFile(int fd, std::string& text) {
  text.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    // After a failure `text` still holds what was read before it.
    if (got <= 0) return got == 0;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

bool writeWholly(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace vx
