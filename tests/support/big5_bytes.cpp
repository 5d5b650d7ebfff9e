/*
 * Turns Big5 bytes into a quoted UTF-8 string for test failure messages. The loop decodes two-byte
 * characters where it can and hands other bytes, one at a time, to the escaping helper.
 */
#include "support/big5_bytes.h"

#include <cstdio>

#include "state/big5_unicode.h"

namespace vx::testing {

namespace {

std::string escaped(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
  }
  if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  // Holds the backslash, the x, two digits and the terminator.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

}  // namespace

std::string readable(std::string_view big5) {
  std::string shown = "\"";
  for (std::size_t at = 0; at < big5.size();) {
    char32_t codePoint = 0;
    if (characterLengthAt(big5, at) == 2)
      codePoint = big5CodePoint(static_cast<unsigned char>(big5[at]),
                                static_cast<unsigned char>(big5[at + 1]));
    // Zero stands for a single byte or an undecoded pair; one byte is consumed, so the next is
    // examined afresh.
    if (codePoint == 0) {
      shown += escaped(static_cast<unsigned char>(big5[at]));
      ++at;
    } else {
      appendUtf8(shown, codePoint);
      at += 2;
    }
  }
  return shown + "\"";
}

}  // namespace vx::testing
