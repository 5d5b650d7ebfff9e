#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::host::windows {

// Paths and texts are UTF-8 inside the program and UTF-16 at the system's wide calls.
std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

// Nothing when the text is not well formed (bytes that are not UTF-8, a lone surrogate), where
// the forms above would put a replacement character in.
std::optional<std::wstring> exactWideOf(std::string_view utf8);
std::optional<std::string> exactUtf8Of(std::wstring_view wide);

}  // namespace vx::host::windows
