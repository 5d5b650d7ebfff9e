#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "host/file.h"

namespace vx::host::windows {

// The path the system knows the open file or directory by, as the user writes it (C:\...,
// \\server\share\...).
std::optional<std::string> pathOfHandle(HANDLE handle);
// The path of `name` found from the directory `from`: `name` itself when it is absolute.
std::string pathIn(const Directory& from, const std::string& name);
// Where the last separator (\ or /) of `path` is; npos without one.
std::size_t lastSeparator(const std::string& path);

}  // namespace vx::host::windows
