#pragma once

#include <optional>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// The fields of a typed line: leading blanks skipped, a double-quoted field taken between its
// quotes, an unquoted one up to the comma with trailing spaces dropped. Nothing when something
// other than blanks follows a closing quote.
std::optional<std::vector<Big5Text>> splitFields(const Big5Text& line);

// The first field of `raw` by the same rules, whatever follows it: how a field read from a file
// is cleaned.
Big5Text cleanField(const Big5Text& raw);

}  // namespace vx
