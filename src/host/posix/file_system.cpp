/*
 * Implements the file and directory services over POSIX calls: status, rename, link, removal,
 * listing, private directories and syncing. Most hand a failed call back as a Problem; syncing
 * reports nothing. Where a Directory is passed, relative paths start at its handle, otherwise at
 * the current directory.
 */
#include "host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/posix/failure.h"
#include "host/posix/file_status.h"

namespace vx::host {

using posix::lastProblem;

Result<FileStatus> statusOf(const std::string& path, const Directory* from, Links links) {
  struct stat info;
  int base = from ? static_cast<int>(from->handle()) : AT_FDCWD;
  // Without the flag a final link is followed to its target; with it the link itself is described,
  // which statusFrom calls FileKind::Other.
  int flags = links == Links::Refuse ? AT_SYMLINK_NOFOLLOW : 0;
  if (::fstatat(base, path.c_str(), &info, flags) != 0) return lastProblem();
  return posix::statusFrom(info);
}

Outcome replaceByRename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastProblem();
  return std::nullopt;
}

// The third path goes unused: POSIX rename replaces a mapped file's name, and the mapping keeps
// the old file.
Outcome replaceMappedByRename(const std::string& from, const std::string& to, const std::string&) {
  return replaceByRename(from, to);
}

Outcome linkUnlessThere(const std::string& from, const std::string& to) {
  // A name that is already there counts as success and keeps its file.
  if (::link(from.c_str(), to.c_str()) != 0 && errno != EEXIST) return lastProblem();
  return std::nullopt;
}

Outcome remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return lastProblem();
  return std::nullopt;
}

Result<std::vector<std::string>> entriesOf(const std::string& path) {
  DIR* listing = ::opendir(path.c_str());
  if (!listing) return lastProblem();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(listing);
  return names;
}

Outcome makePrivateDirectories(const std::string& path) {
  // Takes one longer prefix per round, parents first: `/a/b` gives `/a`, then `/a/b`. Starting at
  // 1 skips the root's slash, which would give an empty part.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    struct stat info;
    // stat follows links, so a link to a directory serves as a part. The EEXIST let through below
    // allows for another process making the directory between the two calls.
    if (::stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return posix::problemOf(ENOTDIR);
    } else if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return lastProblem();
    }
    if (slash == std::string::npos) return std::nullopt;
  }
}

Outcome makePrivateDirectoriesAbove(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // A bare name, or one directly under the root, has no directory to make.
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  return makePrivateDirectories(path.substr(0, slash));
}

Outcome makePrivate(const std::string& path) {
  if (::chmod(path.c_str(), 0700) != 0) return lastProblem();
  return std::nullopt;
}

void syncDirectoryOf(const std::string& path, const Directory* from) {
  std::size_t slash = path.rfind('/');
  // The slash is kept so that `/x` gives `/` and not an empty name.
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int base = from ? static_cast<int>(from->handle()) : AT_FDCWD;
  int fd = ::openat(base, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string currentDirectory() {
  // Given no buffer, getcwd allocates one, which is freed below.
  char* cwd = ::getcwd(nullptr, 0);
  std::string name = cwd ? cwd : ".";
  std::free(cwd);
  return name;
}

}  // namespace vx::host
