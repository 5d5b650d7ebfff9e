#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/charset.h"
#include "platform/text/foreign_characters.h"
#include "state/big5_text.h"

namespace vx {

// The charset of the locale. A locale whose name says UTF-8 but that is not installed on this
// machine (LANG=zh_TW.UTF-8 without its locale data) still means a UTF-8 terminal: then UTF-8,
// and `uninstalledLocale` names the locale so the user can be told.
struct LocaleCharset {
  std::string name;
  std::string uninstalledLocale;
};
LocaleCharset localeCharset();

// Texts between Big5 and the charset of the locale, in which the host names its files and reads
// its command lines, the foreign characters carried as the terminal carries them. Where the
// locale's charset cannot hold a text (the C locale, say), UTF-8 stands in for it.
class LocaleText {
 public:
  explicit LocaleText(
      std::shared_ptr<ForeignCharacters> foreign = std::make_shared<ForeignCharacters>());
  std::string fromBig5(const Big5Text& text);
  // What cannot be carried (the codes have run out) is left out.
  Big5Text toBig5(std::string_view text);

 private:
  std::optional<Charset> locale_;
  Charset utf8_;
};

}  // namespace vx
