#include "host/text_codec.h"

#include <windows.h>

#include <cctype>
#include <cstdint>

#include "host/windows/console.h"

namespace vx::host {

namespace {

// A charset as Windows knows it: a code page, or UTF-32 (little-endian), which has none.
constexpr UINT kUtf32 = 0;
// Code page 950 gives the user-defined areas of Big5 private-use code points, where the program
// keeps characters of its own; BIG5 is Big5 without them, as iconv has it.
constexpr UINT kBig5 = 950;

struct Conversion {
  UINT from, to;
  bool big5From, big5To;  // the user-defined areas refused
};

std::string upper(const std::string& name) {
  std::string out;
  for (char c : name) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The code page of a charset's name, iconv's names and Windows' own ("CP950", "65001").
std::optional<UINT> codePageOf(const std::string& name, bool* big5) {
  std::string n = upper(name);
  *big5 = n == "BIG5" || n == "BIG-5";
  if (n == "UTF-8" || n == "UTF8") return CP_UTF8;
  if (n == "UTF-32LE" || n == "UCS-4LE") return kUtf32;
  if (*big5) return kBig5;
  if (n == "GB18030") return 54936;
  if (n == "GBK") return 936;
  if (n == "SHIFT_JIS" || n == "SJIS") return 932;
  if (n == "EUC-KR") return 949;
  if (n == "ASCII" || n == "US-ASCII" || n == "ANSI_X3.4-1968") return 20127;
  if (n.starts_with("ISO-8859-") && n.size() > 9) return 28590 + std::stoi(n.substr(9));
  std::string digits = n.starts_with("CP")         ? n.substr(2)
                       : n.starts_with("WINDOWS-") ? n.substr(8)
                                                   : n;
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  UINT page = static_cast<UINT>(std::stoul(digits));
  if (page == CP_UTF8) return page;
  CPINFO info;
  return GetCPInfo(page, &info) ? std::optional<UINT>(page) : std::nullopt;
}

bool isPrivateUse(wchar_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// The first character of `text` as UTF-16 into `units`: the bytes it takes, 0 when the text ends
// inside it, -1 when the bytes form no character of the charset.
int decodeOne(UINT page, bool big5, std::string_view text, std::wstring& units) {
  if (page == kUtf32) {
    if (text.size() < 4) return 0;
    std::uint32_t c = 0;
    for (int i = 3; i >= 0; --i) c = c << 8 | static_cast<unsigned char>(text[i]);
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return -1;
    if (c >= 0x10000) {
      units += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<wchar_t>(c);
    }
    return 4;
  }
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    wchar_t out[2];
    int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(length),
                                out, 2);
    if (n <= 0) continue;
    if (big5 && isPrivateUse(out[0])) return -1;
    units.append(out, static_cast<std::size_t>(n));
    return static_cast<int>(length);
  }
  auto lead = static_cast<unsigned char>(text[0]);
  bool starts = page == CP_UTF8 ? lead >= 0xC2 && lead <= 0xF4 : IsDBCSLeadByteEx(page, lead);
  CPINFO info;
  std::size_t longest = page == CP_UTF8 ? 4 : GetCPInfo(page, &info) ? info.MaxCharSize : 2;
  return starts && text.size() < longest ? 0 : -1;
}

// `text` as UTF-16, nothing when a byte forms no character.
std::optional<std::wstring> decode(UINT page, bool big5, std::string_view text) {
  std::wstring out;
  for (std::size_t at = 0; at < text.size();) {
    int length = decodeOne(page, big5, text.substr(at), out);
    if (length <= 0) return std::nullopt;
    at += static_cast<std::size_t>(length);
  }
  return out;
}

// The UTF-16 text in the charset, nothing when a character has no form there: no best fit
// (é is not e).
std::optional<std::string> encode(UINT page, bool big5, std::wstring_view text) {
  if (page == kUtf32) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::uint32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      for (int b = 0; b < 4; ++b) out += static_cast<char>(c >> (8 * b) & 0xFF);
    }
    return out;
  }
  if (text.empty()) return std::string();
  if (big5)
    for (wchar_t unit : text)
      if (isPrivateUse(unit)) return std::nullopt;
  BOOL defaulted = FALSE;
  bool utf8 = page == CP_UTF8 || page == 54936;
  DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, utf8 ? nullptr : &defaulted);
  if (size <= 0 || defaulted) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, utf8 ? nullptr : &defaulted);
  if (defaulted) return std::nullopt;
  return out;
}

}  // namespace

Codec openCodec(const std::string& to, const std::string& from) {
  Conversion conversion{};
  auto fromPage = codePageOf(from, &conversion.big5From);
  auto toPage = codePageOf(to, &conversion.big5To);
  if (!fromPage || !toPage) return nullptr;
  conversion.from = *fromPage;
  conversion.to = *toPage;
  return std::make_shared<Conversion>(conversion);
}

std::optional<std::string> convertWith(const Codec& codec, std::string_view text) {
  if (!codec) return std::nullopt;
  auto* conversion = static_cast<const Conversion*>(codec.get());
  auto wide = decode(conversion->from, conversion->big5From, text);
  if (!wide) return std::nullopt;
  return encode(conversion->to, conversion->big5To, *wide);
}

ConvertedStart convertStart(const Codec& codec, std::string_view text, std::size_t room) {
  ConvertedStart converted;
  auto* conversion = static_cast<const Conversion*>(codec.get());
  while (converted.taken < text.size()) {
    std::wstring units;
    int length =
        decodeOne(conversion->from, conversion->big5From, text.substr(converted.taken), units);
    auto out = length > 0 ? encode(conversion->to, conversion->big5To, units) : std::nullopt;
    if (!out || converted.out.size() + out->size() > room) {
      converted.stopped = true;
      converted.cutOff = length == 0;
      break;
    }
    converted.out += *out;
    converted.taken += static_cast<std::size_t>(length);
  }
  return converted;
}

// The names of files and directories and the shell's lines are UTF-16 to Windows; the program
// hands them over as UTF-8.
std::string localeCodeset() { return "UTF-8"; }

std::optional<ConsoleCharset> consoleCharset() {
  if (windows::isConsole(windows::handleOf(1))) return ConsoleCharset{"UTF-8", true};
  UINT page = GetConsoleOutputCP();
  if (page == 0) return std::nullopt;  // no console: the locale's
  if (page == CP_UTF8) return ConsoleCharset{"UTF-8", false};
  return ConsoleCharset{"CP" + std::to_string(page), false};
}

}  // namespace vx::host
