#include "dictionary/index_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "dictionary/compiled_index.h"
#include "dictionary/content_hash.h"
#include "runtime/files/file_modes.h"

namespace vx {

namespace {

constexpr std::size_t kNameDigits = 16;
constexpr char kIndexSuffix[] = ".idx";
// A file that a writer cannot be asked about (no locks on this file system) is left this long.
constexpr std::time_t kUnlockedTemporaryAge = 3600;

bool ownedAndClosed(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Index files are named by sixteen hex digits and ".idx"; the files they are written to first
// add a dot, the writer's process id, a dot and the six letters or digits that make the name its
// own (earlier builds wrote "tmp" there). Any other name is the user's, whatever it looks like:
// a copy kept as ".idx.bak" stays.
enum class CacheFile { Other, Index, Temporary };

bool isTemporarySuffix(std::string_view suffix) {
  constexpr std::size_t kUniqueLetters = 6;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetterOrDigit = [&](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (suffix.empty() || suffix[0] != '.') return false;
  std::size_t dot = suffix.find('.', 1);
  if (dot == 1 || dot == std::string_view::npos) return false;
  std::string_view process = suffix.substr(1, dot - 1), unique = suffix.substr(dot + 1);
  return std::all_of(process.begin(), process.end(), isDigit) &&
         (unique == "tmp" || (unique.size() == kUniqueLetters &&
                              std::all_of(unique.begin(), unique.end(), isLetterOrDigit)));
}

CacheFile kindOf(const std::string& name) {
  std::string_view view(name);
  if (view.size() < kNameDigits + 4 ||
      !std::all_of(view.begin(), view.begin() + kNameDigits,
                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) ||
      view.substr(kNameDigits, 4) != kIndexSuffix)
    return CacheFile::Other;
  if (view.size() == kNameDigits + 4) return CacheFile::Index;
  return isTemporarySuffix(view.substr(kNameDigits + 4)) ? CacheFile::Temporary : CacheFile::Other;
}

// A file an index was being written to whose writer is gone: nobody holds its lock.
bool abandoned(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP;  // no writer ever made this
  bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!gone && errno != EWOULDBLOCK) {
    struct stat info;
    gone = ::fstat(fd, &info) == 0 && info.st_mtime + kUnlockedTemporaryAge < std::time(nullptr);
  }
  ::close(fd);
  return gone;
}

// Whether the index file at `path` is of this build's format and the table it was built from is
// still the file at the path it names.
bool indexesALiveTable(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  IndexHeader header;
  std::optional<IndexLayout> layout;
  std::string table;
  bool read = ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
              header.format == indexFormat() && (layout = layoutOf(header)) &&
              header.pathBytes <= 4096;
  if (read) {
    table.resize(static_cast<std::size_t>(header.pathBytes));
    read = ::pread(fd, table.data(), table.size(), static_cast<off_t>(layout->path)) ==
           static_cast<ssize_t>(table.size());
  }
  ::close(fd);
  if (!read) return false;
  if (table.empty() || table[0] != '/') return true;  // a table the system could not name
  struct stat info;
  return ::stat(table.c_str(), &info) == 0 && info.st_dev == header.table.device &&
         info.st_ino == header.table.inode;
}

}  // namespace

std::optional<IndexCache> IndexCache::at(const std::string& directory, bool make) {
  if (directory.empty()) return std::nullopt;
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) {
    if (!make || !makePrivateDirectories(directory) || ::stat(directory.c_str(), &info) != 0)
      return std::nullopt;
  }
  if (!ownedAndClosed(info)) return std::nullopt;
  return IndexCache(directory);
}

std::string IndexCache::indexFileFor(const std::string& tablePath) const {
  ContentHash hash;
  hash.update(tablePath);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx%s", static_cast<unsigned long long>(hash.digest()),
                kIndexSuffix);
  return directory_ + "/" + name;
}

void IndexCache::clean(const std::string& kept, std::uint64_t bound) const {
  DIR* listing = ::opendir(directory_.c_str());
  if (!listing) return;
  struct Index {
    std::string path;
    std::uint64_t size;
    std::int64_t modified;
  };
  std::vector<Index> indexes;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  for (const std::string& name : names) {
    CacheFile kind = kindOf(name);
    std::string path = directory_ + "/" + name;
    struct stat info;
    if (kind == CacheFile::Other || ::lstat(path.c_str(), &info) != 0) continue;
    if (kind == CacheFile::Temporary) {
      if (abandoned(path)) ::unlink(path.c_str());
    } else if (path != kept && (!S_ISREG(info.st_mode) || !indexesALiveTable(path))) {
      ::unlink(path.c_str());
    } else {
      indexes.push_back({path, static_cast<std::uint64_t>(info.st_size), info.st_mtime});
    }
  }
  std::sort(indexes.begin(), indexes.end(),
            [](const Index& a, const Index& b) { return a.modified > b.modified; });
  std::uint64_t total = 0;
  for (const Index& index : indexes)
    if (index.path == kept) total += index.size;
  for (const Index& index : indexes) {
    if (index.path == kept) continue;
    if (total + index.size > bound) {
      ::unlink(index.path.c_str());
    } else {
      total += index.size;
    }
  }
}

std::string tablePathOf(int fd) {
#ifdef __linux__
  char target[4096];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length > 0 && target[0] == '/') return std::string(target, static_cast<std::size_t>(length));
#endif
  struct stat info;
  if (::fstat(fd, &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace vx
