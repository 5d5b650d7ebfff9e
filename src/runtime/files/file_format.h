#pragma once

#include <cstddef>

namespace vx {

// Ctrl+Z ends the data of a DOS file: nothing after it is read, and an append writes over it.
inline constexpr char kEndOfFileMark = 0x1A;
// Files are read and written through buffers of this size; only when bytes reach the file
// depends on it, never what reaches it.
inline constexpr std::size_t kFileBufferSize = 4096;

}  // namespace vx
