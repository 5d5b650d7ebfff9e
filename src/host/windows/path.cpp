/*
 * Links names to open directories: finds the path behind a handle, joins a name to it, or opens a
 * name straight from the directory's handle. opensFromDirectory tells which names openFrom can
 * take; the rest need a path, as pathIn builds. openFrom fails the way CreateFileW does, with
 * INVALID_HANDLE_VALUE and a last error, so callers can treat both alike.
 */
#include "host/windows/path.h"

#include <winternl.h>

#include <filesystem>

#include "host/windows/wide_text.h"

namespace vx::host::windows {

std::optional<std::string> pathOfHandle(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  // A length below the buffer's size is the finished name; otherwise it is the size needed,
  // terminator included. A path of 300 characters first returns 301 and fits on the second turn.
  for (;;) {
    DWORD length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  // The system's own prefix for long paths: \\?\C:\... and \\?\UNC\server\share\...
  if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
    name = L"\\\\" + name.substr(8);
  else if (name.rfind(L"\\\\?\\", 0) == 0)
    name = name.substr(4);
  return utf8Of(name);
}

std::string pathIn(const Directory& from, const std::string& name) {
  if (std::filesystem::path(windows::wideOf(name)).is_absolute()) return name;
  std::optional<std::string> directory = pathOfHandle(reinterpret_cast<HANDLE>(from.handle()));
  return directory ? *directory + "\\" + name : name;
}

// The system's relative open does not resolve "." or "..", nor take a rooted name. a/b passes;
// a//b and a/ fail on their empty part.
bool opensFromDirectory(const std::string& name) {
  if (name.empty() || std::filesystem::path(wideOf(name)).has_root_name() ||
      name.find_first_of("\\/") == 0)
    return false;
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t end = name.find_first_of("\\/", at);
    if (end == std::string::npos) end = name.size();
    std::string_view part(name.data() + at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

HANDLE openFrom(HANDLE from, const std::string& name, DWORD access, DWORD share,
                SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags) {
  // The system's own open of a name relative to a directory's handle (what CreateFileW does for
  // a path), with CreateFileW's arguments in its terms.
  constexpr ULONG kOpen = 1, kCreate = 2, kOpenIf = 3;
  constexpr ULONG kOpenReparsePoint = 0x00200000, kOpenForBackup = 0x00004000;
  constexpr NTSTATUS kIsADirectory = static_cast<NTSTATUS>(0xC00000BA);
  std::wstring wide = wideOf(name);
  // At this level only the backslash separates names.
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  // Lengths are in bytes, without a terminator: "ab" counts 4. The text stays in `wide`, which
  // must outlive the open.
  UNICODE_STRING object{static_cast<USHORT>(wide.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(wide.size() * sizeof(wchar_t)), wide.data()};
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object, OBJ_CASE_INSENSITIVE, from,
                             security ? security->lpSecurityDescriptor : nullptr);
  // Synchronous use needs the SYNCHRONIZE right, which is added to `access` below.
  ULONG options = FILE_SYNCHRONOUS_IO_NONALERT;
  // Without backup semantics a directory is refused, as CreateFileW does.
  options |= (flags & FILE_FLAG_BACKUP_SEMANTICS) ? kOpenForBackup : FILE_NON_DIRECTORY_FILE;
  if (flags & FILE_FLAG_OPEN_REPARSE_POINT) options |= kOpenReparsePoint;
  ULONG how = disposition == CREATE_NEW ? kCreate : disposition == OPEN_ALWAYS ? kOpenIf : kOpen;
  HANDLE handle = nullptr;
  IO_STATUS_BLOCK done{};
  NTSTATUS status = ::NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &done, nullptr,
                                   FILE_ATTRIBUTE_NORMAL, share, how, options, nullptr, 0);
  // Success statuses are not negative. A refused directory is reported as access denied, the error
  // CreateFileW gives for it.
  if (status >= 0) return handle;
  ::SetLastError(status == kIsADirectory ? ERROR_ACCESS_DENIED : ::RtlNtStatusToDosError(status));
  return INVALID_HANDLE_VALUE;
}

// Gives npos for a name without a separator, which callers must test before cutting the path
// there.
std::size_t lastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace vx::host::windows
