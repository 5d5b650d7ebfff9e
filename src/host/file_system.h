#pragma once

#include <string>
#include <vector>

#include "host/file.h"
#include "host/problem.h"

namespace vx::host {

enum class Links { Follow, Refuse };

// What the system says of the file at `path` (found from `from` when it is relative); with
// Links::Refuse, of a link at the last name itself.
Result<FileStatus> statusOf(const std::string& path, const Directory* from = nullptr,
                            Links links = Links::Follow);

// `from` takes the name `to`, in one step: a file already at `to` is replaced.
Outcome replaceByRename(const std::string& from, const std::string& to);
// The same for a file that runs map while they use it. Where the system will not replace a
// mapped file (Windows), the file at `to` first moves aside to a new name beginning with
// `asideStem`, and is removed there once no run maps it: at once, or by a later removal of the
// names left aside.
Outcome replaceMappedByRename(const std::string& from, const std::string& to,
                              const std::string& asideStem);
// `to` names the file `from` names too; a file already at `to` is kept (and is no failure).
Outcome linkUnlessThere(const std::string& from, const std::string& to);
Outcome remove(const std::string& path);
// The names in the directory at `path`, without "." and "..".
Result<std::vector<std::string>> entriesOf(const std::string& path);

// Makes the directory `path` and those above it that are missing, for the user alone (0700,
// whatever the umask); those already there keep their modes. A part of the path that is no
// directory fails it.
Outcome makePrivateDirectories(const std::string& path);
// The same for the directories above the file `path`.
Outcome makePrivateDirectoriesAbove(const std::string& path);
// The directory at `path` for the user alone.
Outcome makePrivate(const std::string& path);
// Syncs the directory that holds the name `path` (found from `from`), so that a name made in it
// lasts; a directory that cannot be opened is left as it is.
void syncDirectoryOf(const std::string& path, const Directory* from = nullptr);

// The current directory's path; "." where the system cannot tell it.
std::string currentDirectory();

}  // namespace vx::host
