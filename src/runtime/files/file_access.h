#pragma once

#include <cstdint>
#include <string>

#include "host/file.h"
#include "host/file_stamp.h"

namespace vx {

// The services of an open file for the run's own reads, each failure the run's read error.

// The stamp of an open file.
host::FileStamp stampOf(const host::File& file);

// Reads up to `count` bytes of an open file from byte `from` into `into`: how many it read, fewer
// where the file ends first.
std::size_t readAt(const host::File& file, std::uint64_t from, char* into, std::size_t count);
// Up to `count` bytes of an open file from byte `from`, read the same way.
std::string readBytes(const host::File& file, std::uint64_t from, std::size_t count);

}  // namespace vx
