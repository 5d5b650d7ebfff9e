#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// What tells one state of a file from another without reading it: which file it is, its size and
// when it was last written.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The stamp of an open file; a failure is the run's read error.
FileStamp stampOf(int fd);

// Reads up to `count` bytes of an open file from byte `from` into `into`: how many it read, fewer
// where the file ends first. A failure is the run's read error.
std::size_t readAt(int fd, std::uint64_t from, char* into, std::size_t count);
// Up to `count` bytes of an open file from byte `from`, read the same way.
std::string readBytes(int fd, std::uint64_t from, std::size_t count);
// All of an open file from its start into `text`; false where a read fails, `errno` then saying
// why (not the run's error: for the program's own files, which may fail without ending it).
bool readWholeFile(int fd, std::string& text);
// Writes all of `bytes` where the file stands; false, `errno` saying why, where it cannot.
bool writeWholly(int fd, std::string_view bytes);

}  // namespace vx
