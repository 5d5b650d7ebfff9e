#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// The characters from outside Big5 that the run has met, each carried inside as a code of Big5's
// user-defined area whose two bytes both lie in 0x81-0xA0. Big5 uses those bytes neither to begin
// a standard character nor as a second byte, and none is ASCII, so no scan at any byte position
// reads a code, a part of it or a part of it with a neighbour as a letter, a mark or a character
// of a phrase or a key. A character keeps the code it got first for the rest of the run, whichever
// edge it came through.
class ForeignCharacters {
 public:
  static constexpr std::size_t kCodes = 32 * 32;  // first bytes times second bytes

  // A byte that is no part of a character of its charset (a file name in another encoding) is
  // carried as the code point U+DC00 + byte, a surrogate that no charset decodes to.
  static char32_t rawByte(unsigned char byte) { return 0xDC00 + byte; }
  static std::optional<unsigned char> rawByteOf(char32_t original);

  // Nothing when every code is taken.
  std::optional<Big5Text> codeFor(char32_t original);
  // Nothing when `code` stands for no character of this run.
  std::optional<char32_t> originalOf(std::string_view code) const;

 private:
  std::unordered_map<char32_t, std::size_t> indexes_;
  std::vector<char32_t> originals_;
};

}  // namespace vx
