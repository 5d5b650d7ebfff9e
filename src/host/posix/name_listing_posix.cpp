/*
 * Lists the names in a directory that start with a prefix, telling which are directories and, on
 * request, which the user may run. Both questions go through the open directory's descriptor, so
 * the bare entry name is enough. A directory that cannot be opened gives an empty list.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/name_listing.h"

namespace vx::host {

namespace {

// Closing the stream also closes the descriptor that dirfd took from it.
struct OpenDirectory {
  DIR* stream;
  ~OpenDirectory() {
    if (stream) closedir(stream);
  }
};

// A link, or a name whose kind the file system does not tell, is followed to what it names.
bool namesDirectory(int directoryFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return fstatat(directoryFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<ListedName> namesStartingWith(const std::string& directory, std::string_view prefix,
                                          bool ignoreCase, bool askRunnable) {
  std::vector<ListedName> names;
  OpenDirectory open{opendir(directory.empty() ? "." : directory.c_str())};
  if (!open.stream) return names;
  int fd = dirfd(open.stream);
  while (const dirent* entry = readdir(open.stream)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !nameBeginsWith(name, prefix, ignoreCase)) continue;
    ListedName listed{std::string(name), namesDirectory(fd, *entry), false};
    // On a directory the execute bit means search, so directories stay not runnable.
    if (askRunnable && !listed.directory)
      listed.runnable = faccessat(fd, entry->d_name, X_OK, AT_EACCESS) == 0;
    names.push_back(std::move(listed));
  }
  return names;
}

}  // namespace vx::host
