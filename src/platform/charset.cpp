#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>

namespace vx {

namespace {

char32_t fromUtf32(const char* unit) {
  auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(unit[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::string toUtf32(char32_t codePoint) {
  std::string unit(4, '\0');
  for (int i = 0; i < 4; ++i) unit[i] = static_cast<char>(codePoint >> (8 * i) & 0xFF);
  return unit;
}

}  // namespace

std::optional<Charset> Charset::open(const std::string& name,
                                     std::shared_ptr<ForeignCharacters> foreign) {
  Charset charset;
  charset.foreign_ = std::move(foreign);
  charset.big5ToLocal_ = openCodec(name, "BIG5");
  charset.localToUnicode_ = openCodec("UTF-32LE", name);
  charset.unicodeToBig5_ = openCodec("BIG5", "UTF-32LE");
  charset.utf8ToLocal_ = openCodec(name, "UTF-8");
  charset.big5ToUnicode_ = openCodec("UTF-32LE", "BIG5");
  charset.unicodeToLocal_ = openCodec(name, "UTF-32LE");
  if (!charset.big5ToLocal_ || !charset.localToUnicode_ || !charset.unicodeToBig5_ ||
      !charset.utf8ToLocal_ || !charset.big5ToUnicode_ || !charset.unicodeToLocal_)
    return std::nullopt;
  return charset;
}

bool Charset::canShowChinese() { return !fromBig5("\xA4\xA4").empty(); }

bool Charset::keepsAscii() {
  std::string ascii;
  for (char byte = 1; byte < 0x7F; ++byte) ascii += byte;
  return fromUtf8(ascii) == ascii;
}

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

std::string Charset::fromUnicode(char32_t codePoint) {
  return convertWith(unicodeToLocal_, toUtf32(codePoint)).value_or("");
}

std::optional<std::string> Charset::textFromBig5(std::string_view big5) {
  std::string out;
  for (std::size_t i = 0; i < big5.size();) {
    std::string_view character = big5.substr(i, characterLengthAt(big5, i));
    i += character.size();
    std::optional<char32_t> original = foreign_->originalOf(character);
    std::optional<unsigned char> byte;
    if (original) byte = ForeignCharacters::rawByteOf(*original);
    std::string shown = byte       ? std::string(1, static_cast<char>(*byte))
                        : original ? fromUnicode(*original)
                                   : fromBig5(character);
    if (shown.empty()) return std::nullopt;
    out += shown;
  }
  return out;
}

bool Charset::reads(std::string_view text) {
  return convertWith(localToUnicode_, text).has_value();
}

char32_t Charset::codePointOf(std::string_view big5Character) {
  auto utf32 = convertWith(big5ToUnicode_, big5Character);
  if (!utf32 || utf32->size() != 4) return 0;
  return fromUtf32(utf32->data());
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

void Charset::carry(char32_t original, Big5Text& out, int* refused) {
  if (auto code = foreign_->codeFor(original))
    out += *code;
  else if (refused)
    ++*refused;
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
    // One character at a time, so that each one Big5 lacks is carried on its own.
    std::size_t result = iconv(toUnicode, &in, &inLeft, &unitPtr, &unitLeft);
    if (unitLeft == 0) {
      auto big5 = convertWith(unicodeToBig5_, std::string_view(unit, 4));
      if (big5)
        out += Big5Text(std::move(*big5));
      else
        carry(fromUtf32(unit), out, refused);
      continue;
    }
    if (result != static_cast<std::size_t>(-1)) break;
    // A byte that begins no character, or a character cut off by the end of the text.
    carry(ForeignCharacters::rawByte(static_cast<unsigned char>(*in)), out, refused);
    ++in;
    --inLeft;
    iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace vx
