/*
 * Converts between one named charset, Big5 and Unicode through iconv, with shorter ways through a
 * table and arithmetic when the charset is UTF-8. Text coming in is decoded to UTF-32 code points,
 * each written as Big5 or, where Big5 has none, as a code lent by foreign_. Text going out takes
 * the reverse way and asks foreign_ first, so both directions must share the same
 * ForeignCharacters. Single-character results are remembered in shown_ and big5Of_, failures
 * included.
 */
#include "platform/charset.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "platform/big5_unicode.h"

namespace vx {

namespace {

// Reads one little-endian unit: AC 20 00 00 gives U+20AC. Each byte passes through unsigned char,
// since a negative char would spread its sign over the higher bits.
char32_t fromUtf32(const char* unit) {
  auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(unit[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The UTF-8 form of a Unicode scalar value, as iconv writes it; empty for a surrogate or a value
// past Unicode's end, which have none.
std::string utf8Of(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return out;
    // U+4E2D takes this branch: 0xE0 | 4, 0x80 | 0x38 and 0x80 | 0x2D make E4 B8 AD.
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// Upper or lower case makes no difference. The cast to unsigned char is needed because toupper is
// undefined for negative values other than EOF.
bool namesUtf8(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "UTF-8" || upper == "UTF8";
}

// The inverse of fromUtf32: lowest byte first on every host, to match the UTF-32LE that the codecs
// are opened with.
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
  charset.utf8_ = namesUtf8(name);
  // The one conversion every run needs, which tells whether iconv knows the name; the others are
  // opened when first used (a UTF-8 terminal shows Big5 from the table and needs few of them).
  charset.localToUnicode_ = openCodec("UTF-32LE", name);
  if (!charset.localToUnicode_) return std::nullopt;
  charset.big5ToLocal_ = LazyCodec(name, "BIG5");
  charset.unicodeToBig5_ = LazyCodec("BIG5", "UTF-32LE");
  charset.utf8ToLocal_ = LazyCodec(name, "UTF-8");
  charset.unicodeToLocal_ = LazyCodec(name, "UTF-32LE");
  return charset;
}

// One very common character, 中 (0xA4A4), stands for all the others.
bool Charset::canShowChinese() { return !fromBig5("\xA4\xA4").empty(); }

// Sends the bytes 1 to 0x7E through the conversion in one string. If one of them cannot be
// written, fromUtf8 gives an empty string, which also compares unequal; an EBCDIC charset fails
// because its bytes differ.
bool Charset::keepsAscii() {
  std::string ascii;
  for (char byte = 1; byte < 0x7F; ++byte) ascii += byte;
  return fromUtf8(ascii) == ascii;
}

std::string Charset::fromBig5(std::string_view character) {
  // ASCII goes out unchanged in any charset. A NUL thus comes back as a string of one byte,
  // distinct from the empty string that means "no form".
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80)
    return std::string(character);
  if (utf8_ && character.size() <= 2) {
    char32_t codePoint = codePointOf(character);
    return codePoint ? utf8Of(codePoint) : "";
  }
  // Only two-byte characters fit the 16-bit key of shown_, so other lengths are converted anew
  // each time.
  if (character.size() != 2) return convertWith(big5ToLocal_.get(), character).value_or("");
  auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(character[0]) << 8 |
                                         static_cast<unsigned char>(character[1]));
  if (auto found = shown_.find(code); found != shown_.end()) return found->second;
  std::string shown = convertWith(big5ToLocal_.get(), character).value_or("");
  // An empty result is stored too, so a character the charset lacks is not tried again.
  shown_.emplace(code, shown);
  return shown;
}

bool Charset::shows(std::string_view character) {
  // Answers from the table without building a string. Code point 0 means both "none" and NUL, so a
  // single zero byte is recognised by itself.
  if (utf8_ && character.size() <= 2)
    return codePointOf(character) != 0 || (character.size() == 1 && character[0] == 0);
  return !fromBig5(character).empty();
}

std::string Charset::fromUtf8(std::string_view text) {
  return convertWith(utf8ToLocal_.get(), text).value_or("");
}

std::string Charset::fromUnicode(char32_t codePoint) {
  if (utf8_) return utf8Of(codePoint);
  return convertWith(unicodeToLocal_.get(), toUtf32(codePoint)).value_or("");
}

// All or nothing: one character without a form gives up the whole text, which lets LocaleText try
// again in UTF-8 instead of mixing charsets.
std::optional<std::string> Charset::textFromBig5(std::string_view big5) {
  std::string out;
  for (std::size_t i = 0; i < big5.size();) {
    std::string_view character = big5.substr(i, characterLengthAt(big5, i));
    i += character.size();
    std::optional<char32_t> original = foreign_->originalOf(character);
    std::optional<unsigned char> byte;
    // A carried byte must be sorted out before fromUnicode: U+DCE9 goes out as the byte 0xE9,
    // while as a surrogate it has no form and would fail the whole text.
    if (original) byte = ForeignCharacters::rawByteOf(*original);
    std::string shown = byte       ? std::string(1, static_cast<char>(*byte))
                        : original ? fromUnicode(*original)
                                   : fromBig5(character);
    if (shown.empty()) return std::nullopt;
    out += shown;
  }
  return out;
}

// True only when the text decodes to its end; LocaleText chooses the charset of incoming text by
// this.
bool Charset::reads(std::string_view text) {
  return convertWith(localToUnicode_, text).has_value();
}

char32_t Charset::codePointOf(std::string_view big5Character) {
  if (big5Character.size() == 1) return big5CodePoint(static_cast<unsigned char>(big5Character[0]));
  if (big5Character.size() != 2) return 0;
  return big5CodePoint(static_cast<unsigned char>(big5Character[0]),
                       static_cast<unsigned char>(big5Character[1]));
}

int Charset::characterLength(std::string_view text) {
  auto* toUnicode = static_cast<iconv_t>(localToUnicode_.get());
  // Puts the shared decoder back in its initial state, as an earlier call may have stopped in the
  // middle of a text.
  iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  char unit[4];
  char* unitPtr = unit;
  std::size_t unitLeft = sizeof unit;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  // Room for one code point: iconv stops after the first character.
  std::size_t result = iconv(toUnicode, &in, &inLeft, &unitPtr, &unitLeft);
  // Judge by the filled unit, not by the result: with more text behind the first character iconv
  // returns -1 (E2BIG) although that character came out. For 中A in UTF-8, one of four bytes is
  // left, so the length is 3.
  if (unitLeft == 0) return static_cast<int>(text.size() - inLeft);
  // EINVAL is iconv's sign for a sequence cut off by the end of the input. An empty text raises no
  // error and fills no unit, so it gives -1.
  if (result == static_cast<std::size_t>(-1) && errno == EINVAL) return 0;
  return -1;
}

// With the codes used up, the character is dropped, and counted if the caller passed a counter.
void Charset::carry(char32_t original, Big5Text& out, int* refused) {
  if (auto code = foreign_->codeFor(original))
    out += *code;
  else if (refused)
    ++*refused;
}

void Charset::appendBig5(char32_t codePoint, Big5Text& out, int* refused) {
  if (codePoint < 0x80) {
    out += Big5Text(std::string(1, static_cast<char>(codePoint)));
    return;
  }
  // The cache also keeps "Big5 has none", which saves the conversion but not the call to carry, so
  // `refused` counts every occurrence.
  auto found = big5Of_.find(codePoint);
  if (found == big5Of_.end())
    found = big5Of_.emplace(codePoint, convertWith(unicodeToBig5_.get(), toUtf32(codePoint))).first;
  if (found->second)
    out += Big5Text(*found->second);
  else
    carry(codePoint, out, refused);
}

// A run of characters at a time; a byte that begins no character (or one cut off by the end of
// the text) is carried on its own and the run goes on after it.
Big5Text Charset::toBig5(std::string_view text, int* refused) {
  auto* toUnicode = static_cast<iconv_t>(localToUnicode_.get());
  iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  Big5Text out;
  // Room for one code point per input byte and one to spare: a three-byte character has 16 bytes
  // of room and needs 4.
  std::string units(4 * text.size() + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* unitPtr = units.data();
    std::size_t unitLeft = units.size();
    std::size_t result = iconv(toUnicode, &in, &inLeft, &unitPtr, &unitLeft);
    // What was decoded before the stop is appended first, so that the carried byte keeps its
    // place. In UTF-8, A FF B gives A, then U+DCFF carried, then B in the next round.
    for (const char* unit = units.data(); unit < unitPtr; unit += 4)
      appendBig5(fromUtf32(unit), out, refused);
    if (result != static_cast<std::size_t>(-1) || inLeft == 0) break;
    carry(ForeignCharacters::rawByte(static_cast<unsigned char>(*in)), out, refused);
    ++in;
    --inLeft;
    // After an error the decoder may hold a partial state, which must not colour the next run.
    iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace vx
