/*
 * Holds a table file's bytes through one view, set to the mapping or, failing that, to a copy read
 * into memory.
 */
#include "dictionary/table_bytes.h"

#include "runtime/files/file_access.h"

namespace vx {

std::shared_ptr<const TableBytes> TableBytes::of(const host::File& file, std::uint64_t size) {
  std::shared_ptr<TableBytes> table(new TableBytes);
  table->bytes_ = table->read_;
  if (size == 0) return table;
  if (host::mappingLeavesFilesFree()) {
    if (host::Result<host::MappedFile> mapping = host::MappedFile::of(file, size)) {
      table->mapping_ = std::move(*mapping);
      table->bytes_ = table->mapping_->bytes();
      return table;
    }
  }
  table->read_ = readBytes(file, 0, static_cast<std::size_t>(size));
  // Set again only after the read, since filling the string can move its buffer.
  table->bytes_ = table->read_;
  return table;
}

void TableBytes::release() const {
  // Bytes read into memory stay, as the view still points at them.
  if (mapping_) mapping_->release();
}

}  // namespace vx
