#include "runtime/field_rules.h"

namespace vx {

namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

std::size_t skipBlanks(const Big5Text& line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// Finds the next one-byte `wanted` character from `at`, stepping over two-byte characters.
std::size_t findCharacter(const Big5Text& line, std::size_t at, char wanted) {
  while (at < line.size() && line[at] != wanted) at += characterLengthAt(line, at);
  return at < line.size() ? at : line.size();
}

struct Field {
  Big5Text text;
  std::size_t end;  // index of the byte after the field and its closing quote
  bool quoted;
};

Field readField(const Big5Text& line, std::size_t at) {
  at = skipBlanks(line, at);
  if (at < line.size() && line[at] == '"') {
    std::size_t close = findCharacter(line, at + 1, '"');
    return {line.substr(at + 1, close - at - 1), close < line.size() ? close + 1 : close, true};
  }
  std::size_t comma = findCharacter(line, at, ',');
  Big5Text text = line.substr(at, comma - at);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return {text, comma, false};
}

}  // namespace

std::optional<std::vector<Big5Text>> splitFields(const Big5Text& line) {
  std::vector<Big5Text> fields;
  std::size_t at = 0;
  for (;;) {
    Field field = readField(line, at);
    fields.push_back(field.text);
    at = field.quoted ? skipBlanks(line, field.end) : field.end;
    if (at >= line.size()) return fields;
    if (line[at] != ',') return std::nullopt;
    ++at;
  }
}

Big5Text cleanField(const Big5Text& raw) { return readField(raw, 0).text; }

}  // namespace vx
