#include "state/big5_literal.h"

#include <iconv.h>

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "state/errors.h"

namespace vx {

namespace {

// One codec for every text: opening one costs more than converting a text with it.
iconv_t utf8ToBig5() {
  static iconv_t codec = [] {
    iconv_t opened = iconv_open("BIG5", "UTF-8");
    if (opened == reinterpret_cast<iconv_t>(-1)) throw std::logic_error("no Big5 codec");
    return opened;
  }();
  return codec;
}

std::optional<Big5Text> convert(std::string_view utf8) {
  iconv_t codec = utf8ToBig5();
  iconv(codec, nullptr, nullptr, nullptr, nullptr);
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::size_t result = iconv(codec, &in, &inLeft, &outPtr, &outLeft);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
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
