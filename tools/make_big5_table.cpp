// Writes the tables of every Big5 character's Unicode code point and the columns a UTF-8 terminal
// gives it, and of every code point's Big5 form, as C++ source, from iconv's Big5 codec and the
// C.UTF-8 locale's widths. The program then converts and measures text without iconv.
#include <iconv.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "state/big5_unicode.h"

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
  std::puts("#include \"state/big5_unicode.h\"\n");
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
  std::puts("};\n");
  // Every code point iconv writes in Big5, with the bytes it writes: a byte alone, or a pair. Big5
  // holds only code points below 0x10000; they are kept in pages of 256, only the pages that hold
  // one.
  iconv_t toBig5 = iconv_open("BIG5", "UTF-32LE");
  std::vector<std::array<std::uint16_t, 256>> pages;
  std::array<int, 256> pageOf{};
  for (char32_t codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    unsigned char unit[4] = {static_cast<unsigned char>(codePoint),
                             static_cast<unsigned char>(codePoint >> 8),
                             static_cast<unsigned char>(codePoint >> 16), 0};
    unsigned char out[4];
    char* inPtr = reinterpret_cast<char*>(unit);
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 4, outLeft = sizeof out;
    iconv(toBig5, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toBig5, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
    std::size_t written = sizeof out - outLeft;
    if (written == 0 || written > 2) continue;
    if (codePoint > 0xFFFF) {
      std::fputs("make_big5_table: Big5 holds a code point past 0xFFFF\n", stderr);
      return 1;
    }
    int& page = pageOf[codePoint >> 8];
    if (page == 0) {
      pages.emplace_back();
      page = static_cast<int>(pages.size());
    }
    pages[page - 1][codePoint & 0xFF] =
        written == 1 ? out[0] : static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  }
  iconv_close(toBig5);
  std::puts("const std::uint8_t kPageOf[256] = {");
  for (int high = 0; high < 256; ++high)
    std::printf("%d,%s", pageOf[high], high % 32 == 31 ? "\n" : "");
  std::puts("};\n");
  std::printf("const std::uint16_t kPages[%zu][256] = {\n", pages.size());
  for (const auto& page : pages) {
    std::puts("  {");
    for (int low = 0; low < 256; ++low)
      std::printf("%u,%s", static_cast<unsigned>(page[low]), low % 16 == 15 ? "\n" : "");
    std::puts("  },");
  }
  std::puts("};");
  std::puts("\n}  // namespace vx::big5_unicode");
  iconv_close(codec);
  return 0;
}
