#include "runtime/field_rules.h"

namespace vx {

namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// Finds the next one-byte `wanted` character from `at`, stepping over two-byte characters.
std::size_t findCharacter(std::string_view line, std::size_t at, char wanted) {
  while (at < line.size() && line[at] != wanted) at += characterLengthAt(line, at);
  return at < line.size() ? at : line.size();
}

struct Field {
  std::string_view text;
  std::size_t end;  // index of the byte after the field and its closing quote
  bool quoted;
};

// The field from `at`: a quoted one up to its closing quote, else up to the first comma when
// `toComma` asks for it (or the end of the line) without its trailing spaces.
Field readField(std::string_view line, std::size_t at, bool toComma) {
  at = skipBlanks(line, at);
  if (at < line.size() && line[at] == '"') {
    std::size_t close = findCharacter(line, at + 1, '"');
    return {line.substr(at + 1, close - at - 1), close < line.size() ? close + 1 : close, true};
  }
  std::size_t end = toComma ? findCharacter(line, at, ',') : line.size();
  std::string_view text = line.substr(at, end - at);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return {text, end, false};
}

}  // namespace

std::optional<std::vector<Big5Text>> splitFields(const Big5Text& typed) {
  std::string_view line = typed.bytes();
  std::vector<Big5Text> fields;
  std::size_t at = 0;
  for (;;) {
    Field field = readField(line, at, true);
    fields.emplace_back(field.text);
    at = field.quoted ? skipBlanks(line, field.end) : field.end;
    if (at >= line.size()) return fields;
    if (line[at] != ',') return std::nullopt;
    ++at;
  }
}

std::string_view cleanField(std::string_view raw) { return readField(raw, 0, false).text; }

}  // namespace vx
