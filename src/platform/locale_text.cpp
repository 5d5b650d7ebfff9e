#include "platform/locale_text.h"

#include <langinfo.h>

#include <utility>

namespace vx {

LocaleText::LocaleText(std::shared_ptr<ForeignCharacters> foreign)
    : locale_(Charset::open(nl_langinfo(CODESET), foreign)),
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
