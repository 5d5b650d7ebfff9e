#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "state/big5_text.h"

namespace vx::testing {

// Big5 bytes as a failure message should show them: quoted, each character in UTF-8, and every
// byte that is no printable character on its own (a control byte, half a character) escaped.
std::string readable(std::string_view big5);

// Big5 bytes that compare as bytes and print as text. Big5Text is std::string, so a printer for
// it would turn every string of the suite into Chinese; this type carries the printer instead.
// It converts to and from a byte string implicitly, so an expected "" or a screen of ASCII needs
// no wrapping, and it goes wherever a Big5Text does.
struct Big5Bytes {
  Big5Bytes() = default;
  Big5Bytes(Big5Text text) : bytes(std::move(text)) {}
  Big5Bytes(const char* text) : bytes(text) {}
  operator const Big5Text&() const { return bytes; }

  friend bool operator==(const Big5Bytes&, const Big5Bytes&) = default;
  friend Big5Bytes operator+(const Big5Bytes& first, const Big5Bytes& second) {
    return first.bytes + second.bytes;
  }
  friend std::ostream& operator<<(std::ostream& out, const Big5Bytes& text) {
    return out << readable(text.bytes);
  }

  Big5Text bytes;
};

}  // namespace vx::testing
