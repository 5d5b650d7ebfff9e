/*
 * Converts single characters between code points, Big5 codes and UTF-8 bytes. The way to Big5 is
 * two table lookups, a page and then a cell in it, while UTF-8 is computed from bit groups. The
 * encoder and the decoder refuse the same values, so what one writes the other reads back. No
 * state is kept between calls.
 */
#include "state/big5_unicode.h"

namespace vx {

std::optional<std::uint16_t> big5CodeOf(char32_t codePoint) {
  using namespace big5_unicode;
  if (codePoint < 0x80) return static_cast<std::uint16_t>(codePoint);
  // The range test must come first, since kPageOf has only 256 elements.
  if (codePoint > 0xFFFF || kPageOf[codePoint >> 8] == 0) return std::nullopt;
  // Page numbers are stored plus one: 0x4E2D reads kPageOf[0x4E], subtracts 1 and takes cell 0x2D.
  std::uint16_t code = kPages[kPageOf[codePoint >> 8] - 1][codePoint & 0xFF];
  if (code == 0) return std::nullopt;
  return code;
}

std::string utf8Of(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

bool appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // Tested before the first append, so that `out` is unchanged on false.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    // For example, U+4E2D becomes E4 B8 AD.
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    return false;
  }
  return true;
}

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // `at` must be below text.size(), as nothing checks it here.
  unsigned char first = byte(at);
  if (first < 0x80) return {first, 1};
  int length = first >= 0xC2 && first <= 0xDF   ? 2
               : first >= 0xE0 && first <= 0xEF ? 3
               : first >= 0xF0 && first <= 0xF4 ? 4
                                                : 0;
  if (length == 0) return {0, -1};
  // The second byte's range decides the overlong forms, the surrogates and the end of Unicode.
  unsigned char low = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
  unsigned char high = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E4 gives 4.
  char32_t codePoint = first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // Bytes are judged in order, so E4 at the end gives 0 but E4 41 gives -1, even if the text
    // ends there.
    if (at + i >= text.size()) return {0, 0};
    unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, -1};
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  return {codePoint, length};
}

}  // namespace vx
