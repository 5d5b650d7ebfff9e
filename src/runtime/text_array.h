#pragma once

#include <cstddef>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// An array of texts with the indexes 0 to an upper bound; it exists when it holds an element.
using TextArray = std::vector<Big5Text>;

// Elements 0 to `upperBound`, all empty. No bound but memory.
void createTextArray(TextArray& array, long long upperBound);
void eraseTextArray(TextArray& array);
Big5Text& elementOf(TextArray& array, long long index);

}  // namespace vx
