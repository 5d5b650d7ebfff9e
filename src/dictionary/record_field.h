#pragma once

#include <optional>

#include "state/big5_text.h"

namespace vx {

// `text` as a field of a word-table record that reads back as written: between double quotes
// when a comma, a leading double quote or blank, or trailing spaces would change it. Nothing
// when no form reads back: a double quote inside a field that needs quotes, or a byte below
// 0x20 (a Ctrl+Z would hide the rest of the file).
std::optional<Big5Text> recordFieldOf(const Big5Text& text);

}  // namespace vx
