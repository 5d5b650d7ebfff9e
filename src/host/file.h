#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/file_stamp.h"
#include "host/problem.h"

namespace vx::host {

enum class FileKind { Regular, Directory, Other };

// What the system says of a file: its kind and stamp, and who may touch it.
struct FileStatus {
  FileKind kind = FileKind::Other;
  FileStamp stamp;
  bool ownedByUser = false;     // the user the program runs as owns it
  bool othersMayWrite = false;  // its group or anybody else may write it
  bool othersMayReach = false;  // its group or anybody else may do anything with it
};

enum class LockKind { Shared, Exclusive };

class Directory;

// How a file is opened. A file made has the mode the umask leaves, or is the user's alone.
struct OpenRules {
  enum class Access { Read, ReadWrite, Write };
  Access access = Access::Read;
  bool createMissing = false;
  bool userAlone = false;       // a file made is the user's alone
  bool appendOnly = false;      // every write goes to the end
  bool noFollow = false;        // a link at the last name is refused (Unsafe)
  bool withoutWaiting = false;  // a FIFO or a device under the name cannot hold the open up
  // Anything but a regular file is refused (AccessDenied), found without waiting.
  bool regularOnly = false;
  const Directory* from = nullptr;  // where a relative name is found; else the current directory
};

// An open file of the system, closed when the handle goes. A handle made by default holds none,
// and every service on it fails.
class File {
 public:
  // The system's own handle, opaque to the floors above.
  using Handle = std::intptr_t;

  static Result<File> open(const std::string& path, const OpenRules& rules);
  // A new file of a name of its own beside `stem` (the name is `stem` and some characters),
  // readable and writable by the user alone.
  static Result<File> createNew(const std::string& stem);
  // A new file of no name in `directory`, gone once it is closed.
  static Result<File> createUnnamed(const std::string& directory);

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return handle_ != kNone; }
  // The name a file made by createNew has; else empty.
  const std::string& name() const { return name_; }

  // Up to `count` bytes from byte `from`: fewer only where the file ends first.
  Result<std::size_t> readAt(std::uint64_t from, char* into, std::size_t count) const;
  // All of the file, from its start.
  Result<std::string> readAll() const;
  // All of `bytes` from byte `at`.
  Outcome writeAt(std::uint64_t at, std::string_view bytes);
  // All of `bytes` where the file stands, at its end for a file open to append.
  Outcome write(std::string_view bytes);
  // The file cut (or grown) to `size` bytes.
  Outcome resize(std::uint64_t size);
  // Empties the file; the next write starts at its beginning.
  Outcome startOver();
  Result<FileStatus> status() const;
  // Its data on the device; a file with nothing to sync (a device, a pipe) syncs at once.
  Outcome sync();
  // Gives a file made by createNew the mode the umask leaves a new file.
  Outcome takeNewFileMode();

  // Waits for an advisory lock on the whole file. A signal that asks the run to end gives the
  // wait up (Ended), and the lock is not kept; a file system without locks refuses it at once.
  Outcome lock(LockKind kind);
  // The lock without waiting: false while another holds it.
  Result<bool> tryLock(LockKind kind);
  void unlock();

  // The path the system knows the open file by, where it tells it.
  std::optional<std::string> systemName() const;

  Handle handle() const { return handle_; }

 private:
  static constexpr Handle kNone = -1;
  // The system's close of an open handle.
  static void closeHandle(Handle handle);
  explicit File(Handle handle, std::string name = {}) : handle_(handle), name_(std::move(name)) {}
  Handle handle_ = kNone;
  std::string name_;
};

// While it lives, a write past the file-size limit fails (DiskFull) instead of ending the run,
// so that what was written in part can be taken back.
class WritesPastTheSizeLimitFail {
 public:
  WritesPastTheSizeLimitFail();
  ~WritesPastTheSizeLimitFail();
  WritesPastTheSizeLimitFail(const WritesPastTheSizeLimitFail&) = delete;
  WritesPastTheSizeLimitFail& operator=(const WritesPastTheSizeLimitFail&) = delete;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// A directory held open, so that the names found from it stay found from it whatever the current
// directory becomes.
class Directory {
 public:
  static Result<Directory> open(const std::string& path);
  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&& other) noexcept;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory();

  // What the system says of the directory held, whatever its path names by now.
  Result<FileStatus> status() const;
  File::Handle handle() const { return handle_; }

 private:
  explicit Directory(File::Handle handle) : handle_(handle) {}
  File::Handle handle_;
};

}  // namespace vx::host
