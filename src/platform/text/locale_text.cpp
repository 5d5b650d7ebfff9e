#include "platform/text/locale_text.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/text_codec.h"

namespace vx {

namespace {

bool namesUtf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

LocaleCharset localeCharset() {
  std::string codeset = host::localeCodeset();
  if (namesUtf8(codeset)) return {codeset, ""};
  // The variable that decides the character type, in the order the C library reads them.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    if (namesUtf8(value)) return {"UTF-8", value};
    break;
  }
  return {codeset, ""};
}

LocaleText::LocaleText(std::shared_ptr<ForeignCharacters> foreign)
    : locale_(Charset::open(localeCharset().name, foreign)),
      utf8_(*Charset::open("UTF-8", std::move(foreign))) {}

std::string LocaleText::fromBig5(const Big5Text& text) {
  if (locale_)
    if (auto local = locale_->textFromBig5(text.bytes())) return *local;
  if (auto utf8 = utf8_.textFromBig5(text.bytes())) return *utf8;
  return text.str();
}

// A text that is not in the locale's charset is taken as UTF-8, the bytes that are not UTF-8
// either carried as they are.
Big5Text LocaleText::toBig5(std::string_view text) {
  return locale_ && locale_->reads(text) ? locale_->toBig5(text) : utf8_.toBig5(text);
}

}  // namespace vx
