#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/big5_text.h"

namespace vx::testing {

// Big5 bytes as a failure message should show them: quoted, each character in UTF-8, and every
// byte that is no printable character on its own (a control byte, half a character) escaped.
std::string readable(std::string_view big5);
inline std::string readable(const Big5Text& big5) { return readable(big5.bytes()); }

// Big5 bytes that compare as bytes and print as text. It converts from a byte string
// implicitly, so an expected "" or a screen of ASCII needs no wrapping, and it goes wherever a
// Big5Text does.
struct Big5Bytes : Big5Text {
  Big5Bytes() = default;
  Big5Bytes(Big5Text text) : Big5Text(std::move(text)) {}
  Big5Bytes(const char* bytes) : Big5Text(std::string_view(bytes)) {}
  Big5Bytes(const std::string& bytes) : Big5Text(bytes) {}  // a screen or a file, read as bytes
  Big5Bytes(std::initializer_list<char> bytes) : Big5Text(std::string(bytes)) {}

  friend std::ostream& operator<<(std::ostream& out, const Big5Bytes& text) {
    return out << readable(text);
  }
  friend void PrintTo(const Big5Bytes& text, std::ostream* out) { *out << readable(text); }
};

}  // namespace vx::testing

namespace vx {

// The tests write Big5 bytes as byte strings ("\xA7\x41", or ASCII) and read screens and files
// as byte strings: "..."_bytes makes one a Big5Text, and a Big5Text compares and joins with one
// byte for byte. Only the tests mix the two this way.
inline Big5Text operator""_bytes(const char* bytes, std::size_t size) {
  return Big5Text(bytes, size);
}
inline bool operator==(const Big5Text& text, const char* bytes) {
  return text.bytes() == std::string_view(bytes);
}
inline bool operator==(const Big5Text& text, const std::string& bytes) {
  return text.str() == bytes;
}
inline Big5Text operator+(const Big5Text& text, const char* bytes) {
  return text + Big5Text(std::string_view(bytes));
}
inline Big5Text operator+(const char* bytes, const Big5Text& text) {
  return Big5Text(std::string_view(bytes)) + text;
}
inline Big5Text operator+(const Big5Text& text, const std::string& bytes) {
  return text + Big5Text(bytes);
}
inline Big5Text operator+(const std::string& bytes, const Big5Text& text) {
  return Big5Text(bytes) + text;
}
inline bool operator==(const std::vector<Big5Text>& texts,
                       const std::vector<testing::Big5Bytes>& bytes) {
  return std::equal(texts.begin(), texts.end(), bytes.begin(), bytes.end());
}
inline void PrintTo(const Big5Text& text, std::ostream* out) { *out << testing::readable(text); }

}  // namespace vx
