#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/name_listing.h"
#include "platform/terminal/host_names.h"
#include "support/big5_bytes.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::TempDirectory;

struct Listed {
  std::string name;
  bool directory;
  bool runnable;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> listedWithRunnable(const std::string& directory, std::string_view prefix) {
  std::vector<Listed> names;
  for (const host::ListedName& name : host::namesStartingWith(directory, prefix, false, true))
    names.push_back({name.name, name.directory, name.runnable});
  std::sort(names.begin(), names.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return names;
}

class NameListingPosix : public ::testing::Test {
 protected:
  NameListingPosix() {
    directory.write("tool", "#!/bin/sh\n");
    chmod(directory.pathOf("tool").c_str(), 0755);
    directory.write("text", "");
    std::filesystem::create_directory(directory.pathOf("tree"));
    std::filesystem::create_directory_symlink(directory.pathOf("tree"), directory.pathOf("tlink"));
    std::filesystem::create_symlink(directory.pathOf("nowhere"), directory.pathOf("tdangling"));
    directory.write("a\nb", "");
  }
  TempDirectory directory;
};

TEST_F(NameListingPosix, LinksAreWhatTheyNameAndRunnableFilesAreTold) {
  EXPECT_EQ(listedWithRunnable(directory.path(), "t"),
            (std::vector<Listed>{{"tdangling", false, false},
                                 {"text", false, false},
                                 {"tlink", true, false},
                                 {"tool", false, true},
                                 {"tree", true, false}}));
}

TEST_F(NameListingPosix, TheHostsNamesLeaveOutWhatCannotBeTyped) {
  LocaleText text;
  HostNames names(text, ShellSyntax::Posix);
  std::vector<Name> found = names.entries(Big5Text(directory.path()), "a"_bytes);
  EXPECT_TRUE(found.empty());
  found = names.entries(Big5Text(directory.path()), "tr"_bytes);
  EXPECT_EQ(found, (std::vector<Name>{{"tree"_bytes, true}}));
}

}  // namespace
}  // namespace vx
