#include "dictionary/record_field.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/files/field_reader.h"

namespace vx {

namespace {

// Whether a record with `field` as its key and as its value reads back as `text` twice.
bool readsBack(std::string_view field, std::string_view text) {
  std::string record = std::string(field) + "," + std::string(field) + "\r\n";
  std::string key, value;
  ScannedField afterKey = scanField(record, 0, key);
  if (afterKey.next >= record.size()) return false;
  ScannedField afterValue = scanField(record, afterKey.next, value);
  return key == text && value == text && afterValue.next == record.size();
}

}  // namespace

std::optional<Big5Text> recordFieldOf(const Big5Text& text) {
  auto control = [](char byte) { return static_cast<unsigned char>(byte) < 0x20; };
  if (std::any_of(text.begin(), text.end(), control)) return std::nullopt;
  for (Big5Text field : {text, "\""_ascii + text + "\""_ascii})
    if (readsBack(field.bytes(), text.bytes())) return field;
  return std::nullopt;
}

}  // namespace vx
