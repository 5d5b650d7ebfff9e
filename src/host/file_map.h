#pragma once

#include <cstdint>
#include <string_view>

#include "host/file.h"
#include "host/problem.h"

namespace vx::host {

// The first bytes of a file mapped read-only into memory, unmapped when the mapping goes. Its
// pages belong to the file: the system can take them back and read them again.
class MappedFile {
 public:
  // `size` bytes from the start of `file`; no bytes at all map as an empty view.
  static Result<MappedFile> of(const File& file, std::uint64_t size);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view bytes() const { return bytes_; }
  // Lets the system take back the pages read so far; a later read brings them back.
  void release() const;

 private:
  explicit MappedFile(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes_;
};

// Whether others may still cut back or write over a file while a run maps it. Where they may not
// (Windows), a run maps only the files it alone writes: mapping one of the user's own would keep
// the user's editor from saving it.
bool mappingLeavesFilesFree();

}  // namespace vx::host
