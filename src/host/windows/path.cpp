#include "host/windows/path.h"

#include <filesystem>

#include "host/windows/wide_text.h"

namespace vx::host::windows {

std::optional<std::string> pathOfHandle(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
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

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace vx::host::windows
