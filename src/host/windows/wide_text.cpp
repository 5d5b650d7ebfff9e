/*
 * Converts between UTF-8 and UTF-16 with two helpers, which ask the system for the length, then
 * fill a string of that size. The public forms differ in the flags: with 0 malformed text gets
 * replacement characters, with the exact forms' flag it fails.
 */
#include "host/windows/wide_text.h"

#include <windows.h>

namespace vx::host::windows {

namespace {

std::optional<std::wstring> widened(std::string_view utf8, DWORD flags) {
  // The system call fails on a size of 0, so empty text is answered here and not taken for a
  // failure.
  if (utf8.empty()) return std::wstring();
  int size = static_cast<int>(utf8.size());
  int length = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> narrowed(std::wstring_view wide, DWORD flags) {
  if (wide.empty()) return std::string();
  int size = static_cast<int>(wide.size());
  int length =
      ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length == 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

// A failed conversion comes back as empty text, just like empty input; exactWideOf keeps the two
// apart.
std::wstring wideOf(std::string_view utf8) { return widened(utf8, 0).value_or(std::wstring()); }

std::string utf8Of(std::wstring_view wide) { return narrowed(wide, 0).value_or(std::string()); }

std::optional<std::wstring> exactWideOf(std::string_view utf8) {
  return widened(utf8, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> exactUtf8Of(std::wstring_view wide) {
  return narrowed(wide, WC_ERR_INVALID_CHARS);
}

}  // namespace vx::host::windows
