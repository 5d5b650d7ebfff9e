// Writes the table of every Big5 character's Unicode code point and the columns a UTF-8 terminal
// gives it, as C++ source, from iconv's Big5 codec and the C.UTF-8 locale's widths. The program
// then converts and measures Big5 text without a library call per character.
#include <iconv.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/big5_unicode.h"

namespace {

bool isTrail(int byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE); }

// The one code point iconv gives the bytes, or 0 when it gives none or several.
char32_t codePointOf(iconv_t codec, std::string bytes) {
  unsigned char out[8];
  char* inPtr = bytes.data();
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = bytes.size(), outLeft = sizeof out;
  iconv(codec, nullptr, nullptr, nullptr, nullptr);
  if (iconv(codec, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      sizeof out - outLeft != 4)
    return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

}  // namespace

int main() {
  iconv_t codec = iconv_open("UTF-32LE", "BIG5");
  if (codec == reinterpret_cast<iconv_t>(-1) || !std::setlocale(LC_CTYPE, "C.UTF-8")) {
    std::fputs("make_big5_table: no Big5 codec or no C.UTF-8 locale\n", stderr);
    return 1;
  }
  std::puts("// Made by tools/make_big5_table.cpp at build time: do not edit.");
  std::puts("#include \"platform/big5_unicode.h\"\n");
  std::puts("namespace vx::big5_unicode {\n");
  std::puts("const std::uint32_t kTable[kLeads * kTrails] = {");
  std::string row;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!isTrail(trail)) continue;
      char32_t codePoint = codePointOf(codec, {static_cast<char>(lead), static_cast<char>(trail)});
      int width = codePoint ? wcwidth(static_cast<wchar_t>(codePoint)) : -1;
      std::uint32_t entry = codePoint | static_cast<std::uint32_t>(width + 1)
                                            << vx::big5_unicode::kWidthShift;
      row += std::to_string(entry) + "u,";
      if (row.size() > 90) {
        std::printf("    %s\n", row.c_str());
        row.clear();
      }
    }
  }
  if (!row.empty()) std::printf("    %s\n", row.c_str());
  std::puts("};\n");
  std::puts("const char32_t kSingleBytes[256] = {");
  for (int byte = 0; byte < 256; ++byte) {
    char32_t codePoint = codePointOf(codec, std::string(1, static_cast<char>(byte)));
    std::printf("%uu,%s", static_cast<unsigned>(codePoint), byte % 16 == 15 ? "\n" : "");
  }
  std::puts("};\n\n}  // namespace vx::big5_unicode");
  iconv_close(codec);
  return 0;
}
