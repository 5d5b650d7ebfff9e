#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "state/big5_text.h"

namespace vx {

// The program's own texts are written as UTF-8 in the source; this gives their Big5 bytes,
// converted once per text. A text that Big5 cannot hold is a fault of the program and throws
// std::logic_error.
const Big5Text& big5(std::string_view utf8);

// A table of texts converted once, for the tests made at every byte position of a line.
template <std::size_t N>
std::array<Big5Text, N> big5All(const char* const (&utf8)[N]) {
  std::array<Big5Text, N> texts;
  for (std::size_t i = 0; i < N; ++i) texts[i] = big5(utf8[i]);
  return texts;
}

}  // namespace vx
