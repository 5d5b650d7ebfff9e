#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// The fields of a typed line: leading blanks skipped, a double-quoted field taken between its
// quotes, an unquoted one up to the comma with trailing spaces dropped. Nothing when something
// other than blanks follows a closing quote.
std::optional<std::vector<Big5Text>> splitFields(const Big5Text& line);

// The field `raw` holds by the same rules, as a piece of it: leading blanks dropped, a quoted text
// taken between its quotes (whatever follows them), else all of it without its trailing spaces.
// How a field read from a file is cleaned: its raw bytes end before the first comma.
std::string_view cleanField(std::string_view raw);

}  // namespace vx
