#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::host {

// A name found in a directory, in the bytes the system spells it with.
struct ListedName {
  std::string name;
  bool directory = false;  // a directory, or a link to one
  bool runnable = false;   // a file (not a directory) its user may run; asked only when wanted
};

// Whether `name` begins with `prefix`; `ignoreCase`: ASCII letters match in either case.
bool nameBeginsWith(std::string_view name, std::string_view prefix, bool ignoreCase);

// The names in `directory` (empty: the current one) that begin with `prefix`, "." and ".."
// left out, in no order; none when the directory cannot be read. Only the names that match are
// looked at further, so a large directory costs little more than reading it. `ignoreCase`: ASCII
// letters match in either case, as where the system's names do. `askRunnable`: whether each is a
// file the user may run is found out too (on Windows every file: there a file runs by its
// extension, which the shell's own rule judges). Names are UTF-8 on Windows.
std::vector<ListedName> namesStartingWith(const std::string& directory, std::string_view prefix,
                                          bool ignoreCase, bool askRunnable);

}  // namespace vx::host
