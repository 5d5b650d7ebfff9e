#include "dictionary/record_field.h"

#include <algorithm>

namespace vx {

std::optional<Big5Text> recordFieldOf(const Big5Text& text) {
  auto control = [](char byte) { return static_cast<unsigned char>(byte) < 0x20; };
  if (std::any_of(text.begin(), text.end(), control)) return std::nullopt;
  bool needsQuotes =
      text.find(',') != Big5Text::npos ||
      (!text.empty() && (text.front() == '"' || text.front() == ' ' || text.back() == ' '));
  if (!needsQuotes) return text;
  if (text.find('"') != Big5Text::npos) return std::nullopt;
  return "\""_ascii + text + "\""_ascii;
}

}  // namespace vx
