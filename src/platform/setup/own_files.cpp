/*
 * Opens a file through its directory after checking the owner and the write permission of both,
 * and reads an opened file up to a size limit. Each refusal or failed call returns at once as a
 * host::Problem. An empty string from strangerOf means the status was accepted.
 */
#include "platform/setup/own_files.h"

#include <utility>

#include "host/file_system.h"

namespace vx {

namespace {

host::Problem unsafe(const std::string& path, const std::string& why) {
  return {host::Failure::Unsafe, path + " " + why};
}

// The directory part of `path` and its last name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  // "/config" gives "/" and "config", "a/b" gives "a" and "b", and a bare "config" is looked for
  // in ".".
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Why a file of this status is not the user's own; empty when it is.
std::string strangerOf(const host::FileStatus& status) {
  if (!status.ownedByUser) return "belongs to another user";
  if (status.othersMayWrite) return "may be written by others (chmod go-w)";
  return {};
}

}  // namespace

host::Result<host::File> openOwnFile(const std::string& path, host::OpenRules rules) {
  auto [directoryPath, name] = splitPath(path);
  host::Result<host::Directory> directory = host::Directory::open(directoryPath);
  if (!directory) return directory.problem();
  host::Result<host::FileStatus> held = directory->status();
  if (!held) return held.problem();
  if (std::string why = strangerOf(*held); !why.empty()) return unsafe(directoryPath, why);
  // Failure here is not the end: the name may not exist yet, and `rules` then decide what the open
  // does.
  host::Result<host::FileStatus> named = host::statusOf(name, &*directory, host::Links::Refuse);
  if (named && named->kind != host::FileKind::Regular) {
    // A link, a FIFO, a device, a directory: said as what it is before anything is opened.
    host::Result<host::FileStatus> target = host::statusOf(name, &*directory);
    // Looked up again without Links::Refuse, a link leads to another file or to none, while a FIFO
    // or a directory is the same file both times.
    bool link = !target || !target->stamp.sameFile(named->stamp);
    return unsafe(path, link ? "is a symbolic link" : "is not a regular file");
  }
  // Set over whatever the caller asked for, since the name may have changed since the look above.
  // `from` points at the local `directory`, which must stay open until the open returns.
  rules.noFollow = true;
  rules.regularOnly = true;
  rules.from = &*directory;
  host::Result<host::File> file = host::File::open(name, rules);
  if (!file) {
    if (file.problem().failure == host::Failure::Unsafe) return unsafe(path, "is a symbolic link");
    return file;
  }
  // Asked of the opened file, not of its name, so the answer holds for what the caller will read
  // or write.
  host::Result<host::FileStatus> status = file->status();
  if (!status) return status.problem();
  if (status->kind != host::FileKind::Regular) return unsafe(path, "is not a regular file");
  if (std::string why = strangerOf(*status); !why.empty()) return unsafe(path, why);
  return file;
}

host::Result<std::string> readBounded(const host::File& file, const std::string& path,
                                      std::size_t bound) {
  // One byte of room beyond the bound reveals a longer file: with a bound of 10, reading 11 bytes
  // is refused and reading 10 is the whole file.
  std::string bytes(bound + 1, '\0');
  host::Result<std::size_t> got = file.readAt(0, bytes.data(), bytes.size());
  if (!got) return got.problem();
  if (*got > bound) return unsafe(path, "is larger than " + std::to_string(bound) + " bytes");
  bytes.resize(*got);
  return bytes;
}

}  // namespace vx
