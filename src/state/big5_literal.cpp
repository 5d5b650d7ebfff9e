#include "state/big5_literal.h"

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace vx {

namespace {

Big5Text convert(std::string_view utf8) {
  iconv_t codec = iconv_open("BIG5", "UTF-8");
  if (codec == reinterpret_cast<iconv_t>(-1)) throw std::logic_error("no Big5 codec");
  Big5Text out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::size_t result = iconv(codec, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(codec);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0)
    throw std::logic_error("text not in Big5: " + std::string(utf8));
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

const Big5Text& big5(std::string_view utf8) {
  static std::unordered_map<std::string, Big5Text> converted;
  auto found = converted.find(std::string(utf8));
  if (found == converted.end()) found = converted.emplace(utf8, convert(utf8)).first;
  return found->second;
}

}  // namespace vx
