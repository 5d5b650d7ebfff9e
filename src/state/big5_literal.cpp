#include "state/big5_literal.h"

#include <iconv.h>

#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vx {

namespace {

std::optional<Big5Text> convert(std::string_view utf8) {
  iconv_t codec = iconv_open("BIG5", "UTF-8");
  if (codec == reinterpret_cast<iconv_t>(-1)) throw std::logic_error("no Big5 codec");
  Big5Text out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::size_t result = iconv(codec, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(codec);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// Built on first use: literals of other files register during their static initialisation.
std::vector<const Big5Literal*>& registry() {
  static std::vector<const Big5Literal*> literals;
  return literals;
}

}  // namespace

Big5Literal::Big5Literal(const char* utf8) : utf8_(utf8) { registry().push_back(this); }

const Big5Text& Big5Literal::text() const {
  if (!bytes_) bytes_ = big5(utf8_);
  return *bytes_;
}

std::optional<std::string> convertLiterals() {
  for (const Big5Literal* literal : registry()) {
    if (literal->bytes_) continue;
    literal->bytes_ = convert(literal->utf8_);
    if (!literal->bytes_) return std::string(literal->utf8_);
  }
  return std::nullopt;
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
