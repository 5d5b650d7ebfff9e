/*
 * Derives the mode of new files from the umask and makes missing directories from the top of a
 * path down.
 */
#include "runtime/files/file_modes.h"

#include <sys/stat.h>

#include <cerrno>

namespace vx {

mode_t newFileMode() {
  // The umask can only be read by replacing it, so the next call puts it back; 022 gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool makePrivateDirectories(const std::string& path) {
  // Starting at 1 skips a leading slash: "/a/b" tries "/a", then "/a/b".
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    struct stat info;
    if (::stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
    } else if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

bool makePrivateDirectoriesAbove(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 || makePrivateDirectories(path.substr(0, slash));
}

}  // namespace vx
