#pragma once

#include <cstddef>
#include <vector>

#include "state/big5_text.h"

namespace vx {

struct LineTranslation {
  Big5Text text;                     // the values of the matches, one after another
  std::vector<std::size_t> matches;  // the entries that matched, in line order
  int endPosition = 1;               // the first position past the scan
};

// Translates the first `length` positions of `line` through the entries 1 onwards of `keys` and
// `values`: at each position the longest key that stands there (the earliest entry among equal
// lengths), the byte after each match skipped, unmatched bytes dropped. Every entry is tested at
// every position; this is the reference the translation is measured against.
LineTranslation translateByPlainScan(const Big5Text& line, int length,
                                     const std::vector<Big5Text>& keys,
                                     const std::vector<Big5Text>& values);

}  // namespace vx
