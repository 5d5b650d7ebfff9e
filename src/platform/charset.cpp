#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>

namespace vx {

std::optional<Charset> Charset::open(const std::string& name) {
  Charset charset;
  charset.big5ToLocal_ = openCodec(name, "BIG5");
  charset.localToUnicode_ = openCodec("UTF-32LE", name);
  charset.unicodeToBig5_ = openCodec("BIG5", "UTF-32LE");
  charset.utf8ToLocal_ = openCodec(name, "UTF-8");
  charset.big5ToUnicode_ = openCodec("UTF-32LE", "BIG5");
  if (!charset.big5ToLocal_ || !charset.localToUnicode_ || !charset.unicodeToBig5_ ||
      !charset.utf8ToLocal_ || !charset.big5ToUnicode_)
    return std::nullopt;
  return charset;
}

bool Charset::canShowChinese() { return !fromBig5("\xA4\xA4").empty(); }

std::string Charset::fromBig5(std::string_view character) {
  std::string key(character);
  if (auto found = shown_.find(key); found != shown_.end()) return found->second;
  std::string shown = convertWith(big5ToLocal_, character).value_or("");
  shown_.emplace(std::move(key), shown);
  return shown;
}

std::string Charset::fromUtf8(std::string_view text) {
  return convertWith(utf8ToLocal_, text).value_or("");
}

char32_t Charset::codePointOf(std::string_view big5Character) {
  auto utf32 = convertWith(big5ToUnicode_, big5Character);
  if (!utf32 || utf32->size() != 4) return 0;
  auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>((*utf32)[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

int Charset::characterLength(std::string_view text) {
  auto* toUnicode = static_cast<iconv_t>(localToUnicode_.get());
  iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  char unit[4];
  char* unitPtr = unit;
  std::size_t unitLeft = sizeof unit;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  // Room for one code point: iconv stops after the first character.
  std::size_t result = iconv(toUnicode, &in, &inLeft, &unitPtr, &unitLeft);
  if (unitLeft == 0) return static_cast<int>(text.size() - inLeft);
  if (result == static_cast<std::size_t>(-1) && errno == EINVAL) return 0;
  return -1;
}

Big5Text Charset::toBig5(std::string_view text, int* refused) {
  auto* toUnicode = static_cast<iconv_t>(localToUnicode_.get());
  iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  Big5Text out;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char unit[4];
    char* unitPtr = unit;
    std::size_t unitLeft = sizeof unit;
    // One character at a time, so that each one Big5 lacks is refused on its own.
    std::size_t result = iconv(toUnicode, &in, &inLeft, &unitPtr, &unitLeft);
    if (unitLeft == 0) {
      auto big5 = convertWith(unicodeToBig5_, std::string_view(unit, 4));
      if (big5)
        out += *big5;
      else if (refused)
        ++*refused;
      continue;
    }
    if (result != static_cast<std::size_t>(-1)) break;
    if (refused) ++*refused;
    std::size_t skip = errno == EILSEQ ? 1 : inLeft;  // bytes that form no character
    in += skip;
    inLeft -= skip;
    iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace vx
