/*
 * Lists a real directory holding entries a POSIX host allows: links, a runnable file and a name
 * with a newline in it. The fixture fills a fresh directory for each test. One test lists it
 * directly, and the other asks HostNames, which takes and gives Big5 text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/name_listing.h"
#include "platform/terminal/host_names.h"
#include "support/big5_bytes.h"
#include "support/listed_names.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::Listed;
using testing::TempDirectory;

class NameListingPosix : public ::testing::Test {
 protected:
  NameListingPosix() {
    directory.write("tool", "#!/bin/sh\n");
    // The runnable mark in the listing rests on this mode; "text" stays without it and must come
    // out as not runnable.
    chmod(directory.pathOf("tool").c_str(), 0755);
    directory.write("text", "");
    std::filesystem::create_directory(directory.pathOf("tree"));
    std::filesystem::create_directory_symlink(directory.pathOf("tree"), directory.pathOf("tlink"));
    // The target is never created, so the link must still be listed, as neither a directory nor
    // runnable.
    std::filesystem::create_symlink(directory.pathOf("nowhere"), directory.pathOf("tdangling"));
    // The only name beginning with "a", so an empty answer for that prefix means this one was left
    // out.
    directory.write("a\nb", "");
  }
  TempDirectory directory;
};

TEST_F(NameListingPosix, LinksAreWhatTheyNameAndRunnableFilesAreTold) {
  EXPECT_EQ(testing::listedNames(directory.path(), "t", false, true),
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
