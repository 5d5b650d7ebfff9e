#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/file.h"
#include "host/name_listing.h"
#include "support/temp_directory.h"

namespace vx::host {
namespace {

struct Listed {
  std::string name;
  bool directory;
  bool runnable;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const std::string& directory, std::string_view prefix, bool ignoreCase) {
  std::vector<Listed> names;
  for (const ListedName& name : namesStartingWith(directory, prefix, ignoreCase, true))
    names.push_back({name.name, name.directory, name.runnable});
  std::sort(names.begin(), names.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return names;
}

// Names match in either case where cmd's do, and a file runs by its extension (PATHEXT).
TEST(NameListingWindowsTest, NamesThatBeginWithThePrefixAndWhatTheyAre) {
  testing::TempDirectory here;
  for (const char* file : {"Tool.exe", "text.txt", "Run.CMD"}) here.write(file, "");
  // A name outside the ANSI code page, made through the host's wide names; listed in UTF-8.
  OpenRules made;
  made.access = OpenRules::Access::Write;
  made.createMissing = true;
  ASSERT_TRUE(File::open(here.pathOf("t\xE4\xB8\xAD.txt"), made));
  std::filesystem::create_directory(here.pathOf("tree"));
  EXPECT_EQ(
      listed(here.path(), "t", false),
      (std::vector<Listed>{
          {"text.txt", false, false}, {"tree", true, false}, {"t\xE4\xB8\xAD.txt", false, false}}));
  EXPECT_EQ(listed(here.path(), "T", true).size(), 4u);
  EXPECT_EQ(listed(here.path(), "r", true), (std::vector<Listed>{{"Run.CMD", false, true}}));
  EXPECT_EQ(listed(here.path(), "Tool", false), (std::vector<Listed>{{"Tool.exe", false, true}}));
  EXPECT_TRUE(listed(here.pathOf("missing"), "", false).empty());
}

}  // namespace
}  // namespace vx::host
