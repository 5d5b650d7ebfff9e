#pragma once

#include <optional>

#include "state/big5_text.h"
#include "state/errors.h"
#include "state/single.h"

namespace vx {

// Round half to even into a signed 16-bit whole number; out of range is the overflow error.
int toInteger(double value);
// The largest whole number not above the value (a double is first rounded to single).
Single floorOf(double value);
// The double-precision value of the number at the start of a text; a number too large or a type
// character it does not fit is an error.
double numericValue(const Big5Text& text);

// The same reading, with the error it would raise instead of raising it.
struct NumericReading {
  double value = 0;
  std::optional<ErrorCode> error;
};
NumericReading readNumericValue(const Big5Text& text);

}  // namespace vx
