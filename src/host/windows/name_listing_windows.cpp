#include <windows.h>

#include "host/name_listing.h"

namespace vx::host {

namespace {

struct OpenSearch {
  HANDLE handle;
  ~OpenSearch() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

// False when `utf8` is not UTF-8: no name is spelt that way.
bool toWide(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  int size = static_cast<int>(utf8.size());
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length == 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return true;
}

// False for a name that UTF-8 cannot spell (a lone surrogate): no path of the program's would
// name that file again.
bool toUtf8(const wchar_t* wide, std::string& utf8) {
  int length =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length == 0) return false;
  utf8.resize(static_cast<std::size_t>(length));
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8.data(), length, nullptr,
                        nullptr);
  utf8.pop_back();  // the terminating zero
  return true;
}

}  // namespace

// The system matches the prefix itself (in either case, and against the short 8.3 names too), so a
// large directory hands over only the few names that may match; each is then matched here as the
// program matches names.
std::vector<ListedName> namesStartingWith(const std::string& directory, std::string_view prefix,
                                          bool ignoreCase, bool askRunnable) {
  std::vector<ListedName> names;
  // No name holds a character of the system's patterns: the prefix is taken as it is.
  if (prefix.find_first_of("*?<>\"|:/\\") != std::string_view::npos) return names;
  std::string pattern = directory;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':')
    pattern += '\\';
  pattern.append(prefix).append("*");
  std::wstring widePattern;
  if (!toWide(pattern, widePattern)) return names;
  WIN32_FIND_DATAW found;
  OpenSearch search{::FindFirstFileExW(widePattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
  if (search.handle == INVALID_HANDLE_VALUE) return names;
  std::string name;
  do {
    if (!toUtf8(found.cFileName, name) || name == "." || name == ".." ||
        !nameBeginsWith(name, prefix, ignoreCase))
      continue;
    bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    names.push_back({name, isDirectory, askRunnable && !isDirectory});
  } while (::FindNextFileW(search.handle, &found));
  return names;
}

}  // namespace vx::host
