#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "state/big5_text.h"

namespace vx {

// A field of a file is read in two stages: the raw field is collected up to its terminator (a
// comma, or a carriage return with the line feed after it), and an unquoted one is then cleaned
// by the field rules of a typed line. The same reading serves a channel, byte by byte, and a
// whole file held in memory.

// The bytes of a channel opened for input, one at a time.
class ByteSource {
 public:
  static constexpr int kEndOfData = -1;
  virtual ~ByteSource() = default;
  // The next byte, or kEndOfData at the end of the file or at a Ctrl+Z, which hides the rest.
  virtual int peek() = 0;
  virtual void advance() = 0;
};

// Reads the next field of a channel and its terminator. Nothing but spaces left is the
// input-past-end error.
Big5Text readFileField(ByteSource& in);

// Where the readable data of a file's bytes ends: at its first Ctrl+Z, else at its end.
std::size_t readableEnd(std::string_view bytes);

struct ScannedField {
  std::size_t next;  // where the next field starts
  // No byte from `next` on can change the field or where it ends: it ended with a comma, or with a
  // carriage return and its line feed. Any other end was decided by the end of the data (the
  // file's end or its Ctrl+Z) or by the byte at `next`, so the field may read otherwise once data
  // is appended or that byte changes.
  bool settled;
};

// Reads the field of the readable data `data` that starts at `at`, appending its text to `out`.
// Nothing but spaces left is the input-past-end error.
ScannedField scanField(std::string_view data, std::size_t at, std::string& out);

}  // namespace vx
