#pragma once

#include <string>
#include <string_view>

namespace vx {

// A byte string in Big5: a byte from 0x81 to 0xFE leads a two-byte character. Lengths and
// positions count bytes; positions are 1-based.
using Big5Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;

inline bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Big5 leaves the characters with these lead bytes to the user: no standard character has one, so
// the program carries the characters from outside Big5 in them for as long as it runs.
inline bool isUserDefinedLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0xA0) || (byte >= 0xFA && byte <= 0xFE);
}

// Bytes of the character at 0-based `at`: a lead byte takes the next byte with it, unless the
// text ends there.
inline std::size_t characterLengthAt(std::string_view text, std::size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The piece of `text` from byte `position` on, at most `length` bytes.
Big5Text pieceOf(const Big5Text& text, int position, int length);
int lengthOf(const Big5Text& text);
Big5Text joined(const Big5Text& first, const Big5Text& second);
bool sameText(const Big5Text& first, const Big5Text& second);

// True when `literal` stands at 1-based byte `position` of `line` (never past its end).
bool isAt(const Big5Text& line, int position, std::string_view literal);

}  // namespace vx
