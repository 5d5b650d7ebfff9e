/*
 * Answers where the user's files and the program itself are, in UTF-8, from environment variables
 * first where one applies and from the system's known folders otherwise.
 */
#include "host/environment.h"

#include <shlobj.h>
#include <windows.h>

#include <filesystem>

#include "host/windows/wide_text.h"

namespace vx::host {

using windows::utf8Of;
using windows::wideOf;

namespace {

// Empty when the system cannot name the folder.
std::string knownFolder(int folder) {
  wchar_t path[MAX_PATH];
  if (::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return utf8Of(path);
}

bool absolute(const std::string& path) { return std::filesystem::path(wideOf(path)).is_absolute(); }

}  // namespace

// Tells a variable that is not set (nullopt) from one that is set but empty.
std::optional<std::string> environmentVariable(const char* name) {
  std::wstring wide = wideOf(name);
  ::SetLastError(ERROR_SUCCESS);  // an empty value leaves no error of its own
  DWORD length = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (length == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // The first call counts the closing null and the second does not: a value of 4 characters gives
  // 5, then 4, and the resize drops the null.
  std::wstring value(length, L'\0');
  length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), length);
  value.resize(length);
  return utf8Of(value);
}

std::string homeDirectory() {
  if (std::optional<std::string> profile = environmentVariable("USERPROFILE");
      profile && !profile->empty())
    return *profile;
  return knownFolder(CSIDL_PROFILE);
}

std::string userBaseDirectory(UserFiles kind) {
  // The table and the config roam with the user's profile; the cache and the history stay on
  // the machine.
  bool roaming = kind == UserFiles::Data || kind == UserFiles::Config;
  const char* variable = roaming ? "APPDATA" : "LOCALAPPDATA";
  // A base that is unset, empty or relative is passed over, as it would depend on the current
  // directory.
  if (std::optional<std::string> base = environmentVariable(variable); base && absolute(*base))
    return *base;
  return knownFolder(roaming ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA);
}

std::optional<std::string> executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer's size means the path was cut, so the buffer doubles, from 260
    // to 520 and on, until it fits.
    if (length < path.size()) {
      path.resize(length);
      return utf8Of(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace vx::host
