/*
 * Maps a file for reading, or reads it into memory when mapping fails. The view covers whichever
 * holds the data, and a null mapping_ means there is nothing to unmap or release.
 */
#include "dictionary/table_bytes.h"

#include <sys/mman.h>

#include "runtime/files/file_access.h"

namespace vx {

std::shared_ptr<const TableBytes> TableBytes::of(int fd, std::uint64_t size) {
  std::shared_ptr<TableBytes> table(new TableBytes);
  table->bytes_ = table->read_;
  // mmap refuses a length of 0, so an empty file keeps the empty view.
  if (size == 0) return table;
  void* mapping = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapping != MAP_FAILED) {
    table->mapping_ = mapping;
    table->bytes_ = {static_cast<const char*>(mapping), static_cast<std::size_t>(size)};
    return table;
  }
  table->read_ = readBytes(fd, 0, static_cast<std::size_t>(size));
  table->bytes_ = table->read_;
  return table;
}

TableBytes::~TableBytes() {
  if (mapping_) ::munmap(mapping_, bytes_.size());
}

void TableBytes::release() const {
  if (mapping_) ::madvise(mapping_, bytes_.size(), MADV_DONTNEED);
}

}  // namespace vx
