/*
 * Hands out two-byte codes to characters from outside Big5 in the order they are first met, and
 * finds the character again from its code. A code is just the character's index in `originals_`
 * written in base 32, and `indexes_` holds the same pairing the other way round. Entries are only
 * ever appended, which keeps codes already placed in texts valid.
 */
#include "platform/text/foreign_characters.h"

namespace vx {

namespace {

constexpr unsigned char kFirstByte = 0x81;
constexpr unsigned char kLastByte = 0xA0;
constexpr std::size_t kBytes = kLastByte - kFirstByte + 1;

bool isCodeByte(unsigned char byte) { return byte >= kFirstByte && byte <= kLastByte; }

// Index 33 is 1 * 32 + 1 and gives 82 82; the last, 1023, gives A0 A0.
Big5Text codeAt(std::size_t index) {
  Big5Text code;
  code += static_cast<char>(kFirstByte + index / kBytes);
  code += static_cast<char>(kFirstByte + index % kBytes);
  return code;
}

std::optional<std::size_t> indexOf(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  auto first = static_cast<unsigned char>(code[0]);
  auto second = static_cast<unsigned char>(code[1]);
  if (!isCodeByte(first) || !isCodeByte(second)) return std::nullopt;
  return (first - kFirstByte) * kBytes + (second - kFirstByte);
}

}  // namespace

std::optional<unsigned char> ForeignCharacters::rawByteOf(char32_t original) {
  if (original < rawByte(0) || original > rawByte(0xFF)) return std::nullopt;
  return static_cast<unsigned char>(original - rawByte(0));
}

std::optional<Big5Text> ForeignCharacters::codeFor(char32_t original) {
  if (auto found = indexes_.find(original); found != indexes_.end()) return codeAt(found->second);
  if (originals_.size() == kCodes) return std::nullopt;
  // The size is taken as the index before the push, so both containers must grow together.
  indexes_.emplace(original, originals_.size());
  originals_.push_back(original);
  return codeAt(originals_.size() - 1);
}

std::optional<char32_t> ForeignCharacters::originalOf(std::string_view code) const {
  auto index = indexOf(code);
  // A well-formed code not yet handed out has no original.
  if (!index || *index >= originals_.size()) return std::nullopt;
  return originals_[*index];
}

}  // namespace vx
