#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// The characters from outside Big5 that the run has met, each carried inside as a code of Big5's
// user-defined areas: a lead byte 0x81-0xA0 or 0xFA-0xFE and a second byte 0xA1-0xFE, so that
// no byte of a code is ever a letter, a digit or one of the dispatcher's marks. A character keeps
// the code it got first for the rest of the run, whichever edge it came through.
class ForeignCharacters {
 public:
  static constexpr std::size_t kCodes = (32 + 5) * 94;  // lead bytes times second bytes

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
