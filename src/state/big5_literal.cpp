#include "state/big5_literal.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "state/big5_unicode.h"
#include "state/errors.h"

namespace vx {

namespace {

// From the table of every code point's Big5 form, as iconv would write it.
std::optional<Big5Text> convert(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    Utf8Character character = utf8CharacterAt(utf8, at);
    if (character.length <= 0) return std::nullopt;
    at += static_cast<std::size_t>(character.length);
    auto code = big5CodeOf(character.codePoint);
    if (!code) return std::nullopt;
    if (*code >= 0x100) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
  }
  return Big5Text(std::move(out));
}

// Built on first use: the entries register during the static initialisation of their files.
// They have static storage too, so every one outlives its use.
std::vector<const Big5Literal::Entry*>& registry() {
  static std::vector<const Big5Literal::Entry*> entries;
  return entries;
}

}  // namespace

Big5Literal::Entry::Entry(std::string_view utf8) : utf8_(utf8) { registry().push_back(this); }

const Big5Text& Big5Literal::text() const {
  if (!entry_->bytes_) entry_->bytes_ = big5(entry_->utf8_);
  return *entry_->bytes_;
}

void convertLiterals() {
  for (const Big5Literal::Entry* entry : registry()) {
    if (entry->bytes_) continue;
    entry->bytes_ = convert(entry->utf8_);
    if (!entry->bytes_)
      throw StartupFailure{
          StartupFailure::Kind::Check,
          "vx-dos: a text of the program has no Big5 form: " + std::string(entry->utf8_) + "\n"};
  }
}

std::vector<std::string_view> literalTexts() {
  std::vector<std::string_view> texts;
  for (const Big5Literal::Entry* entry : registry()) texts.push_back(entry->utf8());
  return texts;
}

const Big5Text& big5(std::string_view utf8) {
  static std::unordered_map<std::string, Big5Text> converted;
  auto found = converted.find(std::string(utf8));
  if (found == converted.end()) {
    auto bytes = convert(utf8);
    if (!bytes) throw std::logic_error("text not in Big5: " + std::string(utf8));
    found = converted.emplace(utf8, std::move(*bytes)).first;
  }
  return found->second;
}

}  // namespace vx
