#include "dictionary/index_cache.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "dictionary/compiled_index.h"
#include "dictionary/content_hash.h"
#include "host/file_system.h"

namespace vx {

namespace {

constexpr std::size_t kNameDigits = 16;
constexpr char kIndexSuffix[] = ".idx";
// A file that a writer cannot be asked about (no locks on this file system) is left this long.
constexpr std::time_t kUnlockedTemporaryAge = 3600;

bool ownedAndClosed(const host::FileStatus& status) {
  return status.kind == host::FileKind::Directory && status.ownedByUser && !status.othersMayWrite;
}

host::Result<host::File> openWithoutFollowing(const std::string& path) {
  host::OpenRules rules;
  rules.noFollow = true;
  rules.withoutWaiting = true;
  return host::File::open(path, rules);
}

// Index files are named by sixteen hex digits and ".idx"; the files they are written to first
// add ".writing." and six letters or digits that make the name their own, and those moved aside
// while runs map them (where the system will not replace a mapped file) ".aside." and six (earlier
// builds wrote the writer's process id between dots, then those six or "tmp"). Any other name is
// the user's, whatever it looks like: a copy kept as ".idx.bak" or ".idx.backup" stays.
enum class CacheFile { Other, Index, Temporary };

bool isTemporarySuffix(std::string_view suffix) {
  constexpr std::size_t kUniqueLetters = 6;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isUnique = [&](std::string_view letters) {
    return letters.size() == kUniqueLetters &&
           std::all_of(letters.begin(), letters.end(), [&](char c) {
             return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
  };
  for (std::string_view kind : {kIndexBeingWritten, kIndexMovedAside})
    if (suffix.starts_with(kind)) return isUnique(suffix.substr(kind.size()));
  if (suffix.empty() || suffix[0] != '.') return false;
  std::size_t dot = suffix.find('.', 1);
  if (dot == 1 || dot == std::string_view::npos) return false;
  std::string_view process = suffix.substr(1, dot - 1), unique = suffix.substr(dot + 1);
  return std::all_of(process.begin(), process.end(), isDigit) &&
         (unique == "tmp" || isUnique(unique));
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

bool isAbsolute(const std::string& path) { return std::filesystem::path(path).is_absolute(); }

// A file an index was being written to whose writer is gone, or an index moved aside while runs
// mapped it: nobody holds its lock. Removing one that a run still maps fails where the system
// keeps mapped files (Windows), and a later cleaning tries again.
bool abandoned(const std::string& path) {
  host::Result<host::File> file = openWithoutFollowing(path);
  if (!file) return file.problem().failure == host::Failure::Unsafe;  // no writer ever made this
  host::Result<bool> locked = file->tryLock(host::LockKind::Exclusive);
  if (locked) return *locked;
  host::Result<host::FileStatus> status = file->status();
  return status && status->stamp.modifiedSeconds + kUnlockedTemporaryAge < std::time(nullptr);
}

// Whether the index file at `path` is of this build's format and the table it was built from is
// still the file at the path it names.
bool indexesALiveTable(const std::string& path) {
  host::Result<host::File> file = openWithoutFollowing(path);
  if (!file) return false;
  IndexHeader header;
  std::optional<IndexLayout> layout;
  std::string table;
  host::Result<std::size_t> got = file->readAt(0, reinterpret_cast<char*>(&header), sizeof header);
  bool read = got && *got == sizeof header && header.format == indexFormat() &&
              (layout = layoutOf(header)) && header.pathBytes <= 4096;
  if (read) {
    table.resize(static_cast<std::size_t>(header.pathBytes));
    got = file->readAt(layout->path, table.data(), table.size());
    read = got && *got == table.size();
  }
  if (!read) return false;
  if (!isAbsolute(table)) return true;  // a table the system could not name
  host::Result<host::FileStatus> status = host::statusOf(table);
  return status && status->stamp.device == header.table.device &&
         status->stamp.inode == header.table.inode;
}

}  // namespace

std::optional<IndexCache> IndexCache::at(const std::string& directory, bool make) {
  if (directory.empty()) return std::nullopt;
  host::Result<host::FileStatus> status = host::statusOf(directory);
  if (!status) {
    if (!make || host::makePrivateDirectories(directory)) return std::nullopt;
    status = host::statusOf(directory);
    if (!status) return std::nullopt;
  }
  if (!ownedAndClosed(*status)) return std::nullopt;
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
  host::Result<std::vector<std::string>> names = host::entriesOf(directory_);
  if (!names) return;
  struct Index {
    std::string path;
    std::uint64_t size;
    std::int64_t modified;
  };
  std::vector<Index> indexes;
  for (const std::string& name : *names) {
    CacheFile kind = kindOf(name);
    if (kind == CacheFile::Other) continue;
    std::string path = directory_ + "/" + name;
    host::Result<host::FileStatus> status = host::statusOf(path, nullptr, host::Links::Refuse);
    if (!status) continue;
    if (kind == CacheFile::Temporary) {
      if (abandoned(path)) host::remove(path);
    } else if (path != kept &&
               (status->kind != host::FileKind::Regular || !indexesALiveTable(path))) {
      host::remove(path);
    } else {
      indexes.push_back({path, status->stamp.size, status->stamp.modifiedSeconds});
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
      host::remove(index.path);
    } else {
      total += index.size;
    }
  }
}

std::string tablePathOf(const host::File& file) {
  if (std::optional<std::string> name = file.systemName(); name && isAbsolute(*name)) return *name;
  host::Result<host::FileStatus> status = file.status();
  if (!status) return {};
  return std::to_string(status->stamp.device) + ":" + std::to_string(status->stamp.inode);
}

}  // namespace vx
