/*
 * Lists the names in a directory that begin with a prefix, marking directories and, on request,
 * files that can be run. The whole directory is read and each name is matched here. A directory
 * that cannot be opened gives an empty list, not an error.
 */
#include "host/name_listing.h"

#include <windows.h>

#include "host/environment.h"
#include "host/windows/wide_text.h"

namespace vx::host {

namespace {

// Folds ASCII letters only; the bytes of longer UTF-8 characters pass unchanged, so accented
// letters still differ by case.
char folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool beginsWith(std::string_view name, std::string_view prefix, bool ignoreCase) {
  if (!ignoreCase) return name.starts_with(prefix);
  // Keeps the loop from reading past the end of a shorter name.
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (folded(name[i]) != folded(prefix[i])) return false;
  return true;
}

// A file runs when its extension is one that PATHEXT names (.COM, .EXE, .BAT, .CMD ...).
bool runnable(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extensions = environmentVariable("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD");
  std::string_view own = name.substr(dot);
  // With .COM;.EXE the parts start at 0 and 5; then `at` becomes 10, past the size of 9, and the
  // loop ends.
  for (std::size_t at = 0; at <= extensions.size();) {
    std::size_t end = extensions.find(';', at);
    if (end == std::string::npos) end = extensions.size();
    std::string_view extension(extensions.data() + at, end - at);
    // Equal sizes turn the prefix test into a whole match. An empty part never matches, as `own`
    // holds at least its dot.
    if (extension.size() == own.size() && beginsWith(own, extension, true)) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

std::vector<ListedName> namesStartingWith(const std::string& directory, std::string_view prefix,
                                          bool ignoreCase, bool askRunnable) {
  std::vector<ListedName> names;
  // An empty directory name means the current one.
  std::string pattern = (directory.empty() ? std::string(".") : directory) + "\\*";
  WIN32_FIND_DATAW found;
  HANDLE listing = ::FindFirstFileExW(windows::wideOf(pattern).c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = windows::utf8Of(found.cFileName);
    if (name == "." || name == ".." || !beginsWith(name, prefix, ignoreCase)) continue;
    // A link to a directory carries the directory's attribute itself.
    ListedName listed{name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, false};
    // The extension says nothing of a directory, so one named tools.exe stays not runnable.
    if (askRunnable && !listed.directory) listed.runnable = runnable(name);
    names.push_back(std::move(listed));
  } while (::FindNextFileW(listing, &found));
  ::FindClose(listing);
  return names;
}

}  // namespace vx::host
