#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Field input over bytes held in memory, read by the same rules as a field read on a channel, for
// reading a whole file in one pass. `data` is the readable data: the file up to its end or its
// first Ctrl+Z.
struct ScannedField {
  std::size_t next;  // where the next field starts
  // Nothing after `next` could have changed how the field was read: it ended with a comma, or a
  // carriage return and line feed. A field cut by the end of the data, or one whose end looked at
  // the byte that follows, may read otherwise once the file grows or that byte changes.
  bool settled;
};

// Where the readable data of a file's bytes ends: at its first Ctrl+Z, else at its end.
std::size_t readableEnd(std::string_view bytes);

// Reads the field that starts at `at`, appending its text to `out`. Nothing but spaces left is
// the input-past-end error.
ScannedField scanField(std::string_view data, std::size_t at, std::string& out);

}  // namespace vx
