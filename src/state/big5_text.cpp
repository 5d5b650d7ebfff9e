/*
 * Cuts, joins and compares texts purely by bytes, so a piece can begin or end inside a two-byte
 * character.
 */
#include "state/big5_text.h"

#include "state/errors.h"

namespace vx {

Big5Text pieceOf(const Big5Text& text, int position, int length) {
  if (length < 0 || position < 1) raiseError(ErrorCode::IllegalFunctionCall);
  // Starting past the end gives an empty text, where substr could throw; an overlong length is
  // simply clipped by substr.
  if (length == 0 || position > lengthOf(text)) return {};
  return text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length));
}

int lengthOf(const Big5Text& text) { return static_cast<int>(text.size()); }

Big5Text joined(Big5Text first, const Big5Text& second) {
  if (first.size() + second.size() > kMaxTextLength) raiseError(ErrorCode::IllegalFunctionCall);
  first += second;
  return first;
}

bool sameText(const Big5Text& first, const Big5Text& second) { return first == second; }

bool isAt(const Big5Text& line, int position, const Big5Text& literal) {
  if (position < 1) return false;
  auto start = static_cast<std::size_t>(position - 1);
  // The first test keeps the unsigned subtraction from wrapping. With 5 bytes and position 4, two
  // remain, so a three-byte literal fails.
  return start <= line.size() && line.size() - start >= literal.size() &&
         line.bytes().substr(start, literal.size()) == literal.bytes();
}

}  // namespace vx
