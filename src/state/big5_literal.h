#pragma once

#include <string_view>

#include "state/big5_text.h"

namespace vx {

// The program's own texts are written as UTF-8 in the source; this gives their Big5 bytes,
// converted once per text. A text that Big5 cannot hold is a fault of the program and throws
// std::logic_error.
const Big5Text& big5(std::string_view utf8);

}  // namespace vx
