/*
 * Maps a whole file read-only into memory and owns the mapping until it is destroyed or moved
 * from. An empty view stands for no mapping, so every call that would unmap or release pages tests
 * for it first.
 */
#include "host/file_map.h"

#include <sys/mman.h>

#include "host/posix/failure.h"

namespace vx::host {

Result<MappedFile> MappedFile::of(const File& file, std::uint64_t size) {
  // mmap refuses a length of zero, so an empty file becomes an empty view.
  if (size == 0) return MappedFile(std::string_view());
  void* mapping = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE,
                         static_cast<int>(file.handle()), 0);
  if (mapping == MAP_FAILED) return posix::lastProblem();
  return MappedFile({static_cast<const char*>(mapping), static_cast<std::size_t>(size)});
}

MappedFile::MappedFile(MappedFile&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = {}; }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (!bytes_.empty()) ::munmap(const_cast<char*>(bytes_.data()), bytes_.size());
    bytes_ = other.bytes_;
    other.bytes_ = {};
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (!bytes_.empty()) ::munmap(const_cast<char*>(bytes_.data()), bytes_.size());
}

// The view stays valid: the mapping is read-only, so dropped pages are read from the file again at
// the next access.
void MappedFile::release() const {
  if (!bytes_.empty()) ::madvise(const_cast<char*>(bytes_.data()), bytes_.size(), MADV_DONTNEED);
}

bool mappingLeavesFilesFree() { return true; }

}  // namespace vx::host
