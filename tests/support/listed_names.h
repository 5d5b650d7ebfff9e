#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/name_listing.h"

namespace vx::testing {

// A name of a directory's listing as the tests compare it.
struct Listed {
  std::string name;
  bool directory = false;
  bool runnable = false;
  bool operator==(const Listed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Listed& listed) {
    return out << listed.name << (listed.directory ? " (directory)" : "")
               << (listed.runnable ? " (runnable)" : "");
  }
};

// The names in `directory` that begin with `prefix`, in the order of their names.
inline std::vector<Listed> listedNames(const std::string& directory, std::string_view prefix,
                                       bool ignoreCase, bool askRunnable) {
  std::vector<Listed> names;
  for (const host::ListedName& name :
       host::namesStartingWith(directory, prefix, ignoreCase, askRunnable))
    names.push_back({name.name, name.directory, name.runnable});
  std::sort(names.begin(), names.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return names;
}

}  // namespace vx::testing
