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
// Whether `name` can be opened from a directory held (see openFrom): a relative name with no "."
// or ".." part, which only a path resolves.
bool opensFromDirectory(const std::string& name);
// Opens `name` in the directory held at `from` itself, whatever its path is by now, as CreateFileW
// opens a path (the same access, sharing, disposition and FILE_FLAG_OPEN_REPARSE_POINT or
// FILE_FLAG_BACKUP_SEMANTICS); INVALID_HANDLE_VALUE with the error left where it fails.
HANDLE openFrom(HANDLE from, const std::string& name, DWORD access, DWORD share,
                SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags);

// Where the last separator (\ or /) of `path` is; npos without one.
std::size_t lastSeparator(const std::string& path);

}  // namespace vx::host::windows
