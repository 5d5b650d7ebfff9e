#pragma once

#include <sys/types.h>

#include <string>

namespace vx {

// The modes of what the program makes: files as open(2) makes them, by the umask; directories
// of the user's own data for the user alone.

// The mode the umask leaves a new file, as open(2) would give it where mkstemp gives 0600.
mode_t newFileMode();

// Makes the directory `path` and those above it that are missing, for the user alone (0700,
// whatever the umask); those already there keep their modes. False, with errno set, where one
// cannot be made or a part of the path is no directory.
bool makePrivateDirectories(const std::string& path);
// The same for the directories above the file `path`.
bool makePrivateDirectoriesAbove(const std::string& path);

}  // namespace vx
