#pragma once

#include <cstdint>

namespace vx::host {

// What tells one state of a file from another without reading it: which file it is, its size and
// when it was last written. Kept in index files as it is laid out here.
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

}  // namespace vx::host
