#include "host/name_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/listed_names.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::Listed;
using testing::TempDirectory;

std::vector<Listed> listed(const std::string& directory, std::string_view prefix, bool ignoreCase) {
  return testing::listedNames(directory, prefix, ignoreCase, false);
}

// The system's own path of a UTF-8 name, so that a Chinese name is made as it is spelt on
// either system.
std::filesystem::path pathOf(const TempDirectory& directory, const char* utf8Name) {
  std::string name(utf8Name);
  return std::filesystem::path(directory.path()) /
         std::filesystem::path(std::u8string(name.begin(), name.end()));
}

TEST(NameListing, NamesThatBeginWithThePrefixAndWhetherTheyAreDirectories) {
  TempDirectory directory;
  for (const char* file :
       {"Tool.exe", "text", "longname.textfile", "\xE4\xB8\xAD\xE6\x96\x87.txt"})  // 中文.txt
    std::ofstream(pathOf(directory, file)) << "";
  std::filesystem::create_directory(pathOf(directory, "tree"));
  const std::string& here = directory.path();
  struct Case {
    std::string directory;
    const char* prefix;
    bool ignoreCase;
    std::vector<Listed> names;
  } cases[] = {
      {here, "t", false, {{"text", false}, {"tree", true}}},
      {here, "t", true, {{"Tool.exe", false}, {"text", false}, {"tree", true}}},
      {here, "TOOL", true, {{"Tool.exe", false}}},
      {here, "TOOL", false, {}},
      {here + "/", "tr", false, {{"tree", true}}},
      {here, "\xE4\xB8\xAD", false, {{"\xE4\xB8\xAD\xE6\x96\x87.txt", false}}},
      // What would be a pattern to the system is a name's characters here: none begins so.
      {here, "*", false, {}},
      {here, "t?xt", true, {}},
      // The system matches its short names too (LONG~N0M.TEX): only the name itself counts.
      {here, "LONG~", true, {}},
      {here + "/missing", "", false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(listed(c.directory, c.prefix, c.ignoreCase), c.names)
        << c.directory << " " << c.prefix << " " << c.ignoreCase;
  EXPECT_EQ(listed(here, "", false).size(), 5u);  // no "." or ".."
}

}  // namespace
}  // namespace vx
