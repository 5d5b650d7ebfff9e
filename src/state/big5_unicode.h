#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Every Big5 character's Unicode code point and the columns a terminal draws it in, and every code
// point's Big5 form, made at build time from iconv's Big5 codec and the C.UTF-8 locale's widths, so
// that text is converted and measured without a library call per character (and a UTF-8 terminal's
// runs need no iconv at all).
namespace big5_unicode {

inline constexpr int kLeads = 0xFE - 0x81 + 1;
inline constexpr int kTrails = (0x7E - 0x40 + 1) + (0xFE - 0xA1 + 1);
inline constexpr int kWidthShift = 24;  // above the code point: the width plus one
extern const std::uint32_t kTable[kLeads * kTrails];
extern const char32_t kSingleBytes[256];  // what a byte alone stands for; 0 for none
// A code point's Big5 form, by its page of 256 (kPageOf: 0 for a page without one, else the page's
// number plus one): a byte alone below 0x100, else a pair; 0 for none. ASCII stands for itself.
extern const std::uint8_t kPageOf[256];
extern const std::uint16_t kPages[][256];

inline int trailIndex(unsigned char trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0xA1 && trail <= 0xFE) return 0x7E - 0x40 + 1 + trail - 0xA1;
  return -1;
}

inline std::uint32_t entryOf(unsigned char lead, unsigned char trail) {
  int index = trailIndex(trail);
  if (lead < 0x81 || lead > 0xFE || index < 0) return 0;
  return kTable[(lead - 0x81) * kTrails + index];
}

}  // namespace big5_unicode

// The code point of a two-byte Big5 character; 0 when the pair is no character.
inline char32_t big5CodePoint(unsigned char lead, unsigned char trail) {
  return big5_unicode::entryOf(lead, trail) & ((1u << big5_unicode::kWidthShift) - 1);
}

// The code point a byte that stands alone stands for (0x80 is U+0080); 0 for none but 0 itself.
inline char32_t big5CodePoint(unsigned char byte) { return big5_unicode::kSingleBytes[byte]; }

// The columns a terminal gives that character: 0, 1 or 2; -1 when it is none or not drawn.
inline int big5Columns(unsigned char lead, unsigned char trail) {
  return static_cast<int>(big5_unicode::entryOf(lead, trail) >> big5_unicode::kWidthShift) - 1;
}

// The Big5 form of a code point: a byte alone (below 0x100) or a pair (lead << 8 | trail); nothing
// when Big5 has none.
std::optional<std::uint16_t> big5CodeOf(char32_t codePoint);

// A code point's UTF-8 form; empty for a surrogate or a value past Unicode's end, which have none.
std::string utf8Of(char32_t codePoint);
// The same form put on the end of `out`; false, and nothing put, where there is none.
bool appendUtf8(std::string& out, char32_t codePoint);

// The character that begins at `at` in UTF-8 text, as iconv reads it: its code point and length;
// length 0 when the text ends inside it, -1 when its first byte begins no character (a stray
// byte, an overlong form, a surrogate, a value past Unicode's end).
struct Utf8Character {
  char32_t codePoint;
  int length;
};
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);

}  // namespace vx
