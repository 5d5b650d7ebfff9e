#pragma once

#include <optional>

#include "state/big5_text.h"

namespace vx {

// `text` as a field of a word-table record that the field reader reads back as written, in the
// key's place and in the value's: the text itself when it reads back, else the text between
// double quotes. Nothing when neither form reads back, and for a text with a byte below 0x20
// (a Ctrl+Z would hide the rest of the file, a line end would split the record).
std::optional<Big5Text> recordFieldOf(const Big5Text& text);

}  // namespace vx
