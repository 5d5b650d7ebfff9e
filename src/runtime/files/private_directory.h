#pragma once

#include <string>

namespace vx {

// Makes the directory `path` and those above it that are missing, for the user alone (0700,
// whatever the umask); those already there keep their modes. False, with errno set, where one
// cannot be made or a part of the path is no directory.
bool makePrivateDirectories(const std::string& path);
// The same for the directories above the file `path`.
bool makePrivateDirectoriesAbove(const std::string& path);

}  // namespace vx
