#include "host/file.h"

#include <aclapi.h>
#include <windows.h>

#include <random>

#include "host/windows/failure.h"
#include "host/windows/file_status.h"
#include "host/windows/path.h"
#include "host/windows/wide_text.h"

namespace vx::host {

namespace {

using windows::lastProblem;

HANDLE handleOf(File::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
File::Handle numberOf(HANDLE handle) { return reinterpret_cast<File::Handle>(handle); }

// Every file is opened for others to read, write, rename and remove as on other systems: a run
// that holds a file never keeps another from replacing it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Locks are on one byte far past any end a file reaches: the system's locks keep others from
// reading and writing the bytes locked, and a lock here must only tell runs apart.
constexpr std::uint64_t kLockByte = std::uint64_t{1} << 62;

// Every handle can tell the file's status: its attributes and its security.
DWORD accessOf(const OpenRules& rules) {
  constexpr DWORD kStatus = FILE_READ_ATTRIBUTES | READ_CONTROL;
  DWORD write =
      rules.appendOnly ? FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE : GENERIC_WRITE;
  switch (rules.access) {
    case OpenRules::Access::Read:
      return GENERIC_READ | kStatus;
    case OpenRules::Access::ReadWrite:
      return GENERIC_READ | write | kStatus;
    case OpenRules::Access::Write:
      return write | kStatus;
  }
  return GENERIC_READ | kStatus;
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Reads and writes at an offset move the file's position on this system; these keep it where
// it stood, as a read at an offset does elsewhere.
class PositionKept {
 public:
  explicit PositionKept(HANDLE handle) : handle_(handle) {
    kept_ = ::SetFilePointerEx(handle, {}, &position_, FILE_CURRENT);
  }
  ~PositionKept() {
    if (kept_) ::SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
  }
  PositionKept(const PositionKept&) = delete;
  PositionKept& operator=(const PositionKept&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  bool kept_;
};

bool isLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

std::string randomName(std::size_t length) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}() ^ ::GetCurrentProcessId() ^
                                         ::GetTickCount64()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name.push_back(kLetters[pick(generator)]);
  return name;
}

}  // namespace

Result<File> File::open(const std::string& path, const OpenRules& rules) {
  std::string full = rules.from ? windows::pathIn(*rules.from, path) : path;
  bool fromHeld = rules.from && windows::opensFromDirectory(path);
  std::optional<windows::PrivateSecurity> security;
  if (rules.userAlone) security.emplace();
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (rules.noFollow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  SECURITY_ATTRIBUTES* made = security ? security->attributes() : nullptr;
  DWORD disposition = rules.createMissing ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE handle = fromHeld ? windows::openFrom(reinterpret_cast<HANDLE>(rules.from->handle()), path,
                                               accessOf(rules), kShareAll, made, disposition, flags)
                           : ::CreateFileW(windows::wideOf(full).c_str(), accessOf(rules),
                                           kShareAll, made, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    // The system refuses a directory as it refuses a file of another's: the user is told which.
    DWORD attributes = ::GetFileAttributesW(windows::wideOf(full).c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Problem{Failure::AccessDenied, "Is a directory"};
    return windows::problemOf(error);
  }
  File file(numberOf(handle));
  if (rules.noFollow && isLink(handle)) return Problem{Failure::Unsafe, "a link at the last name"};
  // A pipe's or a device's name (CON, NUL, COM1 ...) opens as no file on a disk.
  if (rules.regularOnly && ::GetFileType(handle) != FILE_TYPE_DISK)
    return Problem{Failure::AccessDenied, "not a regular file"};
  return file;
}

Result<File> File::createNew(const std::string& stem) {
  windows::PrivateSecurity security;
  for (;;) {
    std::string name = stem + randomName(6);
    HANDLE handle =
        ::CreateFileW(windows::wideOf(name).c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                      kShareAll, security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return File(numberOf(handle), std::move(name));
    if (::GetLastError() != ERROR_FILE_EXISTS) return lastProblem();
  }
}

Result<File> File::createUnnamed(const std::string& directory) {
  // Its name is removed when the last handle to it goes, its mapping's included.
  for (;;) {
    std::string name = directory + "\\vx-index-" + randomName(8);
    HANDLE handle = ::CreateFileW(windows::wideOf(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  kShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return File(numberOf(handle));
    if (::GetLastError() != ERROR_FILE_EXISTS) return lastProblem();
  }
}

void File::closeHandle(Handle handle) { ::CloseHandle(handleOf(handle)); }

Result<std::size_t> File::readAt(std::uint64_t from, char* into, std::size_t count) const {
  PositionKept kept(handleOf(handle_));
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED where = at(from + done);
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handleOf(handle_), into + done, wanted, &got, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return lastProblem();
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

Result<std::string> File::readAll() const {
  std::string text;
  char buffer[65536];
  for (std::uint64_t from = 0;;) {
    Result<std::size_t> got = readAt(from, buffer, sizeof buffer);
    if (!got) return got.problem();
    text.append(buffer, *got);
    if (*got < sizeof buffer) return text;
    from += *got;
  }
}

Outcome File::writeAt(std::uint64_t offset, std::string_view bytes) {
  PositionKept kept(handleOf(handle_));
  while (!bytes.empty()) {
    OVERLAPPED where = at(offset);
    DWORD put = 0;
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handleOf(handle_), bytes.data(), size, &put, &where)) return lastProblem();
    if (put == 0) return Problem{Failure::DeviceError, "nothing was written"};
    bytes.remove_prefix(put);
    offset += put;
  }
  return std::nullopt;
}

Outcome File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handleOf(handle_), bytes.data(), size, &put, nullptr)) return lastProblem();
    if (put == 0) return Problem{Failure::DeviceError, "nothing was written"};
    bytes.remove_prefix(put);
  }
  return std::nullopt;
}

Outcome File::resize(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &end, sizeof end))
    return lastProblem();
  return std::nullopt;
}

Outcome File::startOver() {
  if (Outcome problem = resize(0)) return problem;
  if (!::SetFilePointerEx(handleOf(handle_), {}, nullptr, FILE_BEGIN)) return lastProblem();
  return std::nullopt;
}

Result<FileStatus> File::status() const { return windows::statusOf(handleOf(handle_)); }

Outcome File::sync() {
  if (::GetFileType(handleOf(handle_)) != FILE_TYPE_DISK) return std::nullopt;
  if (!::FlushFileBuffers(handleOf(handle_))) return lastProblem();
  return std::nullopt;
}

Outcome File::takeNewFileMode() {
  // What a new file of the directory has: the rules the directory passes on to its files.
  ACL empty;
  if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return lastProblem();
  DWORD error = ::SetSecurityInfo(handleOf(handle_), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &empty, nullptr);
  if (error != ERROR_SUCCESS) return windows::problemOf(error);
  return std::nullopt;
}

Result<bool> File::tryLock(LockKind kind) {
  OVERLAPPED where = at(kLockByte);
  DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(handleOf(handle_), flags, 0, 1, 0, &where)) return true;
  DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  return windows::problemOf(error);
}

void File::unlock() {
  OVERLAPPED where = at(kLockByte);
  ::UnlockFileEx(handleOf(handle_), 0, 1, 0, &where);
}

std::optional<std::string> File::systemName() const {
  return windows::pathOfHandle(handleOf(handle_));
}

// A write past a file-size limit is no signal on this system: it fails as every failed write does.
struct WritesPastTheSizeLimitFail::Held {};

WritesPastTheSizeLimitFail::WritesPastTheSizeLimitFail() = default;
WritesPastTheSizeLimitFail::~WritesPastTheSizeLimitFail() = default;

Result<Directory> Directory::open(const std::string& path) {
  // Others may still rename or remove it (the user's own commands among them): the names found
  // from it are found by the path the system gives the directory held at that moment.
  HANDLE handle = ::CreateFileW(
      windows::wideOf(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL,
      kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastProblem();
  return Directory(numberOf(handle));
}

Result<FileStatus> Directory::status() const { return windows::statusOf(handleOf(handle_)); }

Directory::Directory(Directory&& other) noexcept : handle_(other.handle_) {
  other.handle_ = numberOf(INVALID_HANDLE_VALUE);
}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    if (handleOf(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(handleOf(handle_));
    handle_ = other.handle_;
    other.handle_ = numberOf(INVALID_HANDLE_VALUE);
  }
  return *this;
}

Directory::~Directory() {
  if (handleOf(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(handleOf(handle_));
}

}  // namespace vx::host
