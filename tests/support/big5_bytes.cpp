/*
 * Renders Big5 bytes as a quoted string for failure messages. A pair that converts is shown as its
 * UTF-8 character; otherwise a single byte goes through escaped() and the scan resumes at the next
 * one. Without a converter, every byte takes that second path.
 */
#include "support/big5_bytes.h"

#include <iconv.h>

#include <cstdio>

namespace vx::testing {

namespace {

// The UTF-8 of one two-byte Big5 character, or nothing when the pair is no character.
std::string utf8Of(iconv_t codec, std::string_view pair) {
  char in[2] = {pair[0], pair[1]};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  // Null buffers put the converter back in its initial state, so an earlier failed pair leaves
  // nothing behind.
  iconv(codec, nullptr, nullptr, nullptr, nullptr);
  if (iconv(codec, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, outPtr);
}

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
  // Backslash, x, two digits and the closing null.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

}  // namespace

std::string readable(std::string_view big5) {
  iconv_t codec = iconv_open("UTF-8", "BIG5");
  std::string shown = "\"";
  for (std::size_t at = 0; at < big5.size();) {
    std::string character;
    if (codec != reinterpret_cast<iconv_t>(-1) && characterLengthAt(big5, at) == 2)
      character = utf8Of(codec, big5.substr(at, 2));
    if (character.empty()) {
      shown += escaped(static_cast<unsigned char>(big5[at]));
      // Only one byte is passed over, so the byte after a broken lead can still begin a character.
      ++at;
    } else {
      shown += character;
      at += 2;
    }
  }
  if (codec != reinterpret_cast<iconv_t>(-1)) iconv_close(codec);
  return shown + "\"";
}

}  // namespace vx::testing
