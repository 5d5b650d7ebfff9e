#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/iconv_codec.h"
#include "state/big5_text.h"

namespace vx {

// The terminal's character set and the conversions between it and Big5.
class Charset {
 public:
  // Nothing when iconv does not know the name.
  static std::optional<Charset> open(const std::string& name);

  // Whether Chinese text can be shown in this charset at all.
  bool canShowChinese();
  // One Big5 character (one or two bytes) in this charset; empty when it has none.
  std::string fromBig5(std::string_view character);
  // A UTF-8 text in this charset; empty when it cannot be written.
  std::string fromUtf8(std::string_view text);
  // Text in this charset as Big5; characters that Big5 cannot hold are left out and counted in
  // `refused`, bytes that form no character too.
  Big5Text toBig5(std::string_view text, int* refused = nullptr);
  // Bytes in the first character of `text`: 0 when `text` ends inside it, -1 when the first
  // bytes form no character of this charset.
  int characterLength(std::string_view text);
  // Unicode code point of one Big5 character, 0 when it is none.
  char32_t codePointOf(std::string_view big5Character);

 private:
  Charset() = default;
  Codec big5ToLocal_, localToUnicode_, unicodeToBig5_, utf8ToLocal_, big5ToUnicode_;
  std::unordered_map<std::string, std::string> shown_;
};

}  // namespace vx
