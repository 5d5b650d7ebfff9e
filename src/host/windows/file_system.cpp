/*
 * Carries out file and directory operations by name: status, renames, hard links, removal,
 * listing, and directories only the user may enter. Names are UTF-8 and are widened at each system
 * call. Failures come back as a Problem, mostly made from the thread's last error, which has to be
 * read before another call overwrites it; an empty Outcome is success. The functions that make
 * things private take their rules from PrivateSecurity, which must live until the system call is
 * done.
 */
#include "host/file_system.h"

#include <aclapi.h>
#include <shlobj.h>
#include <windows.h>

#include "host/windows/failure.h"
#include "host/windows/file_status.h"
#include "host/windows/path.h"
#include "host/windows/wide_text.h"

namespace vx::host {

using windows::lastProblem;
using windows::wideOf;

namespace {

// Asking for a status must not keep others from writing, renaming or deleting the file meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The error of a rename that a file in use at `to` refused.
bool refusedInUse(DWORD error) {
  // Only these are worth the detour of moving the old file aside; for other errors it would not
  // help.
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_USER_MAPPED_FILE;
}

// Without MOVEFILE_REPLACE_EXISTING in `flags`, an existing `to` makes the move fail. Writing
// through holds the return back until the move is on the disk.
Outcome renamed(const std::string& from, const std::string& to, DWORD flags) {
  if (!::MoveFileExW(wideOf(from).c_str(), wideOf(to).c_str(), flags | MOVEFILE_WRITE_THROUGH))
    return lastProblem();
  return std::nullopt;
}

}  // namespace

// A plain name below `from` is opened against the directory's handle, so it is found even if the
// directory has been renamed since. Names that openFrom cannot take go by their full path.
Result<FileStatus> statusOf(const std::string& path, const Directory* from, Links links) {
  std::string full = from ? windows::pathIn(*from, path) : path;
  // CreateFileW opens a directory only with backup semantics.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  // Opens the link itself instead of its target, so that its kind comes out as Other.
  if (links == Links::Refuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  constexpr DWORD kAccess = FILE_READ_ATTRIBUTES | READ_CONTROL;
  HANDLE handle = from && windows::opensFromDirectory(path)
                      ? windows::openFrom(reinterpret_cast<HANDLE>(from->handle()), path, kAccess,
                                          kShareAll, nullptr, OPEN_EXISTING, flags)
                      : ::CreateFileW(wideOf(full).c_str(), kAccess, kShareAll, nullptr,
                                      OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastProblem();
  Result<FileStatus> status = windows::statusOf(handle);
  ::CloseHandle(handle);
  return status;
}

Outcome replaceByRename(const std::string& from, const std::string& to) {
  return renamed(from, to, MOVEFILE_REPLACE_EXISTING);
}

// Tries a plain replacement first. If `to` is in use, it goes aside under a fresh name and `from`
// takes its place; if that second step fails, the old file is moved back.
Outcome replaceMappedByRename(const std::string& from, const std::string& to,
                              const std::string& asideStem) {
  if (::MoveFileExW(wideOf(from).c_str(), wideOf(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::nullopt;
  // Taken at once, since the calls below change the last error. Failures up to the moving aside
  // report this first problem, the one that explains the refusal.
  DWORD error = ::GetLastError();
  Problem replaced = windows::problemOf(error);
  if (!refusedInUse(error)) return replaced;
  // A mapped file cannot be replaced, but it can take another name: the runs that map it keep
  // it, and the next run finds the new file under the name.
  Result<File> aside = File::createNew(asideStem);
  if (!aside) return replaced;
  std::string asideName = aside->name();
  *aside = File();
  // Replaces the file createNew just made to claim the name. If this fails, `to` is still in place
  // and only the claimed name has to go.
  if (renamed(to, asideName, MOVEFILE_REPLACE_EXISTING)) {
    remove(asideName);
    return replaced;
  }
  // No replacing here: `to` was just vacated, and a file another run has put there since is left
  // alone. The move back holds to the same rule.
  if (Outcome problem = renamed(from, to, 0)) {
    renamed(asideName, to, 0);
    return problem;
  }
  remove(asideName);  // refused while a run maps it
  return std::nullopt;
}

// An existing `to` counts as success, whatever it contains.
Outcome linkUnlessThere(const std::string& from, const std::string& to) {
  if (!::CreateHardLinkW(wideOf(to).c_str(), wideOf(from).c_str(), nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS)
    return lastProblem();
  return std::nullopt;
}

Outcome remove(const std::string& path) {
  if (!::DeleteFileW(wideOf(path).c_str())) return lastProblem();
  return std::nullopt;
}

Result<std::vector<std::string>> entriesOf(const std::string& path) {
  WIN32_FIND_DATAW found;
  // The basic level leaves out the short 8.3 names, which are not used here.
  HANDLE listing = ::FindFirstFileExW(wideOf(path + "\\*").c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) {
    // An empty directory still lists "." and ".."; only a missing one lists nothing.
    return lastProblem();
  }
  std::vector<std::string> names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(windows::utf8Of(name));
  } while (::FindNextFileW(listing, &found));
  ::FindClose(listing);
  return names;
}

// Walks down from the root and makes each missing part. Directories already there keep their
// security; only new ones get the private rules.
Outcome makePrivateDirectories(const std::string& path) {
  windows::PrivateSecurity security;
  // The root (C:\, \\server\share\ or \) is there already, and is never made.
  auto separatorFrom = [&](std::size_t at) { return path.find_first_of("\\/", at); };
  std::size_t root = 0;
  if (path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0) {
    std::size_t server = separatorFrom(2);
    // For \\srv\share\dir the separators after srv and share are at 5 and 11, so root is 11 and
    // \\srv\share is never made.
    root = server == std::string::npos ? path.size() : separatorFrom(server + 1);
    if (root == std::string::npos) root = path.size();
  } else if (path.size() >= 2 && path[1] == ':') {
    // C:\a has root 3, while C:a, relative to the drive's current directory, has root 2.
    root = path.size() > 2 && separatorFrom(2) == 2 ? 3 : 2;
  } else if (separatorFrom(0) == 0) {
    root = 1;
  }
  // For C:\a\b the parts are C:\a and then, with no separator left, the whole path, after which
  // the loop returns.
  for (std::size_t separator = separatorFrom(root);; separator = separatorFrom(separator + 1)) {
    std::string part = path.substr(0, separator);
    if (part.size() > root) {
      // Another process may make the directory between this look and the creation, so
      // ERROR_ALREADY_EXISTS passes there.
      DWORD attributes = ::GetFileAttributesW(wideOf(part).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
          return Problem{Failure::PathNotFound, "Not a directory"};
      } else if (!::CreateDirectoryW(wideOf(part).c_str(), security.attributes()) &&
                 ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return lastProblem();
      }
    }
    if (separator == std::string::npos) return std::nullopt;
  }
}

Outcome makePrivateDirectoriesAbove(const std::string& path) {
  std::size_t separator = windows::lastSeparator(path);
  // A bare name, or one right below a leading separator, has no directory to make.
  if (separator == std::string::npos || separator == 0) return std::nullopt;
  return makePrivateDirectories(path.substr(0, separator));
}

// Replaces the access list of something that exists, and cuts off inheritance from above. Unlike
// the making of directories, an unknown user is an error here, since there are no rules to set.
Outcome makePrivate(const std::string& path) {
  windows::PrivateSecurity security;
  if (!security.descriptor()) return Problem{Failure::Other, "the user's account is unknown"};
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &defaulted);
  // The call takes a mutable name, so it needs a string of its own.
  std::wstring name = wideOf(path);
  DWORD error = ::SetNamedSecurityInfoW(
      name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      nullptr, nullptr, dacl, nullptr);
  if (error != ERROR_SUCCESS) return windows::problemOf(error);
  return std::nullopt;
}

// A name made in a directory lasts once its file is synced: the file system keeps its
// directories in its journal.
void syncDirectoryOf(const std::string&, const Directory*) {}

std::string currentDirectory() {
  // With no buffer the length includes the terminator, afterwards it does not: for C:\ab first 6,
  // then 5, which the resize trims to.
  DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring name(length, L'\0');
  length = ::GetCurrentDirectoryW(length, name.data());
  if (length == 0) return ".";
  name.resize(length);
  return windows::utf8Of(name);
}

}  // namespace vx::host
