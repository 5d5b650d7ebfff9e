#include "platform/locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <optional>

namespace vx {

namespace {

std::shared_ptr<void> openCodec(const char* to, const char* from) {
  iconv_t codec = iconv_open(to, from);
  if (codec == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::shared_ptr<void>(codec, [](void* c) { iconv_close(static_cast<iconv_t>(c)); });
}

// All of `text` converted, or nothing; with `skipBad`, bytes that do not convert are left out.
std::optional<std::string> convert(void* codec, std::string_view text, bool skipBad) {
  if (!codec) return std::nullopt;
  auto* handle = static_cast<iconv_t>(codec);
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (!skipBad || errno == E2BIG) return std::nullopt;
    ++in;
    --inLeft;
  }
  if (iconv(handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

LocaleText::LocaleText() {
  const char* codeset = nl_langinfo(CODESET);
  big5ToLocale_ = openCodec(codeset, "BIG5");
  big5ToUtf8_ = openCodec("UTF-8", "BIG5");
  localeToBig5_ = openCodec("BIG5", codeset);
  utf8ToBig5_ = openCodec("BIG5", "UTF-8");
}

std::string LocaleText::fromBig5(const Big5Text& text) {
  if (auto local = convert(big5ToLocale_.get(), text, false)) return *local;
  if (auto utf8 = convert(big5ToUtf8_.get(), text, false)) return *utf8;
  return text;
}

Big5Text LocaleText::toBig5(std::string_view text) {
  if (auto big5 = convert(localeToBig5_.get(), text, false)) return *big5;
  if (auto big5 = convert(utf8ToBig5_.get(), text, false)) return *big5;
  if (auto big5 = convert(localeToBig5_.get(), text, true)) return *big5;
  return std::string(text);
}

}  // namespace vx
