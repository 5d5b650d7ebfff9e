#pragma once

#include <string>
#include <string_view>

namespace vx::host::windows {

// Paths and texts are UTF-8 inside the program and UTF-16 at the system's wide calls.
std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

}  // namespace vx::host::windows
