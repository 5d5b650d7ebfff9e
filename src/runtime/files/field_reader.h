#pragma once

#include "state/big5_text.h"

namespace vx {

// The bytes of a channel opened for input, one at a time.
class ByteSource {
 public:
  static constexpr int kEndOfData = -1;
  virtual ~ByteSource() = default;
  // The next byte, or kEndOfData at the end of the file or at a Ctrl+Z, which hides the rest.
  virtual int peek() = 0;
  virtual void advance() = 0;
};

// Reads the next field and its terminator: the raw field collected byte by byte, then cleaned by
// the field rules of a typed line. Nothing but spaces left is the input-past-end error.
Big5Text readFileField(ByteSource& in);

}  // namespace vx
