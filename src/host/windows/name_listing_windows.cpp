#include <windows.h>

#include "host/name_listing.h"
#include "host/windows/wide_text.h"

namespace vx::host {

namespace {

struct OpenSearch {
  HANDLE handle;
  ~OpenSearch() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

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
  // A prefix that is not UTF-8 spells no name.
  std::optional<std::wstring> widePattern = windows::exactWideOf(pattern);
  if (!widePattern) return names;
  WIN32_FIND_DATAW found;
  OpenSearch search{::FindFirstFileExW(widePattern->c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
  if (search.handle == INVALID_HANDLE_VALUE) return names;
  do {
    // A name UTF-8 cannot spell (a lone surrogate) is one no path of the program's names again.
    std::optional<std::string> name = windows::exactUtf8Of(found.cFileName);
    if (!name || *name == "." || *name == ".." || !nameBeginsWith(*name, prefix, ignoreCase))
      continue;
    bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    names.push_back({*name, isDirectory, askRunnable && !isDirectory});
  } while (::FindNextFileW(search.handle, &found));
  return names;
}

}  // namespace vx::host
