#include "platform/locale_text.h"

#include <langinfo.h>

#include "platform/iconv_codec.h"

namespace vx {

LocaleText::LocaleText() {
  const char* codeset = nl_langinfo(CODESET);
  big5ToLocale_ = openCodec(codeset, "BIG5");
  big5ToUtf8_ = openCodec("UTF-8", "BIG5");
  localeToBig5_ = openCodec("BIG5", codeset);
  utf8ToBig5_ = openCodec("BIG5", "UTF-8");
}

std::string LocaleText::fromBig5(const Big5Text& text) {
  if (auto local = convertWith(big5ToLocale_, text)) return *local;
  if (auto utf8 = convertWith(big5ToUtf8_, text)) return *utf8;
  return text;
}

Big5Text LocaleText::toBig5(std::string_view text) {
  if (auto big5 = convertWith(localeToBig5_, text)) return *big5;
  if (auto big5 = convertWith(utf8ToBig5_, text)) return *big5;
  if (auto big5 = convertWith(localeToBig5_, text, true)) return *big5;
  return std::string(text);
}

}  // namespace vx
