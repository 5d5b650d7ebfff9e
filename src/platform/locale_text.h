#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/iconv_codec.h"
#include "state/big5_text.h"

namespace vx {

// Texts between Big5 and the charset of the locale, in which the host names its files and reads
// its command lines. Where the locale's charset cannot hold a text (the C locale, say), UTF-8
// stands in for it.
class LocaleText {
 public:
  LocaleText();
  std::string fromBig5(const Big5Text& text);
  // What Big5 cannot hold is left out.
  Big5Text toBig5(std::string_view text);

 private:
  Codec big5ToLocale_, big5ToUtf8_, localeToBig5_, utf8ToBig5_;
};

}  // namespace vx
