#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/file.h"
#include "host/file_map.h"

namespace vx {

// The bytes of a table file as a load found them, mapped from the file where it can be mapped
// without keeping others from changing it, and read into memory where it cannot. The entries of a
// compiled index are read from here when they are used, so that the index holds where each record
// starts and not its texts. Another program that cuts the file short while a run uses it takes the
// mapped pages past its new end with it.
class TableBytes {
 public:
  // The first `size` bytes of the open file. A failed read is the run's read error.
  static std::shared_ptr<const TableBytes> of(const host::File& file, std::uint64_t size);
  TableBytes(const TableBytes&) = delete;
  TableBytes& operator=(const TableBytes&) = delete;

  std::string_view bytes() const { return bytes_; }
  // Lets the system take back the pages read so far; the file keeps them, and a later read
  // brings them back.
  void release() const;

 private:
  TableBytes() = default;

  std::string_view bytes_;
  std::optional<host::MappedFile> mapping_;
  std::string read_;  // where the file cannot be mapped
};

}  // namespace vx
