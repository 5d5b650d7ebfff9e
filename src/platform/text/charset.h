#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/text_codec.h"
#include "platform/text/foreign_characters.h"
#include "state/big5_text.h"

namespace vx {

// A character set of the host (the terminal's, the locale's) and the conversions between it and
// Big5, through which the characters Big5 cannot hold are carried as `foreign` ones.
class Charset {
 public:
  // Nothing when iconv does not know the name.
  static std::optional<Charset> open(
      const std::string& name,
      std::shared_ptr<ForeignCharacters> foreign = std::make_shared<ForeignCharacters>());

  // Whether Chinese text can be shown in this charset at all.
  bool canShowChinese();
  // Whether every ASCII byte stands for itself, as the shell, file names and the program's own
  // scans take them (not so in UTF-16 or UTF-32).
  bool keepsAscii();
  // One Big5 character (one or two bytes) in this charset; empty when it has none.
  std::string fromBig5(std::string_view character);
  // Whether this charset has that character: whether fromBig5 gives it bytes.
  bool shows(std::string_view character);
  // What fromBig5 gives, put on the end of `out`; false, and nothing put, where it gives nothing.
  bool appendFromBig5(std::string_view character, std::string& out);
  // A UTF-8 text in this charset; empty when it cannot be written.
  std::string fromUtf8(std::string_view text);
  // One code point in this charset; empty when it has none.
  std::string fromUnicode(char32_t codePoint);
  // Big5 text in this charset, the foreign characters as they came in; nothing when this charset
  // lacks one of its characters.
  std::optional<std::string> textFromBig5(std::string_view big5);
  // Text in this charset as Big5. Characters that Big5 cannot hold, and bytes that form no
  // character, are carried as foreign characters; when the codes for them have run out they are
  // left out and counted in `refused`.
  Big5Text toBig5(std::string_view text, int* refused = nullptr);
  // Whether every byte of `text` belongs to a character of this charset.
  bool reads(std::string_view text);
  // Bytes in the first character of `text`: 0 when `text` ends inside it, -1 when the first
  // bytes form no character of this charset.
  int characterLength(std::string_view text);
  // Unicode code point of one Big5 character, 0 when it is none.
  char32_t codePointOf(std::string_view big5Character);
  // The table of the run's foreign characters, for the other charsets of the run to share.
  const std::shared_ptr<ForeignCharacters>& foreignCharacters() const { return foreign_; }

 private:
  Charset() = default;
  void carry(char32_t original, Big5Text& out, int* refused);
  void appendBig5(char32_t codePoint, Big5Text& out, int* refused);
  std::shared_ptr<ForeignCharacters> foreign_;
  bool utf8_ = false;  // shown from the table of Big5's code points, without iconv
  host::LazyCodec localToUnicode_, big5ToLocal_, utf8ToLocal_, unicodeToLocal_;
  std::unordered_map<std::uint16_t, std::string> shown_;  // a Big5 code's bytes in this charset
};

}  // namespace vx
