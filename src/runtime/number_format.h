#pragma once

#include "state/big5_text.h"
#include "state/single.h"

namespace vx {

// The numeric print form: a sign character (blank or "-"), at most 7 significant digits in
// plain or scientific notation, and one blank.
Big5Text numberText(Single value);

}  // namespace vx
