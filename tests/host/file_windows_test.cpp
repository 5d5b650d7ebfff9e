// What the system's files do differently here: a mapped file is neither replaced nor cut back,
// and the user's files have their own places.

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <string>

#include "host/environment.h"
#include "host/file.h"
#include "host/file_map.h"
#include "host/file_system.h"
#include "host/library.h"
#include "support/access_rules_windows.h"
#include "support/open_rules.h"
#include "support/temp_directory.h"

namespace vx::host {
namespace {

using testing::readWrite;
using testing::TempDirectory;

std::vector<std::string> namesIn(const TempDirectory& here) {
  Result<std::vector<std::string>> names = entriesOf(here.path());
  return names ? *names : std::vector<std::string>{};
}

TEST(HostFileWindowsTest, AMappedFileIsMovedAsideForItsReplacementAndRemovedOnceUnmapped) {
  TempDirectory here;
  here.write("index", "old");
  std::optional<MappedFile> mapping;
  {
    File file = std::move(*File::open(here.pathOf("index"), {}));
    mapping = std::move(*MappedFile::of(file, 3));
  }
  here.write("new", "new");
  Outcome refused = replaceByRename(here.pathOf("new"), here.pathOf("index"));
  ASSERT_TRUE(refused) << "the system replaced a mapped file";
  ASSERT_FALSE(
      replaceMappedByRename(here.pathOf("new"), here.pathOf("index"), here.pathOf("index.")));
  EXPECT_EQ(here.read("index"), "new");
  EXPECT_EQ(mapping->bytes(), "old");
  // The old file keeps a name beside it while it is mapped: the system either refuses to remove
  // a mapped file or removes its name only once it is unmapped (Wine).
  std::vector<std::string> aside;
  for (const std::string& name : namesIn(here))
    if (name != "index") aside.push_back(name);
  EXPECT_LE(aside.size(), 1u);
  for (const std::string& name : aside) EXPECT_EQ(name.rfind("index.", 0), 0u) << name;
  mapping.reset();
  for (const std::string& name : aside) {
    Outcome problem = remove(here.pathOf(name));
    EXPECT_TRUE(!problem || problem->failure == Failure::NotFound)
        << name << ": " << problem->reason;
  }
  EXPECT_EQ(namesIn(here), std::vector<std::string>{"index"});
}

TEST(HostFileWindowsTest, AFileUnmappedIsReplacedAtOnce) {
  TempDirectory here;
  here.write("index", "old");
  here.write("new", "new");
  ASSERT_FALSE(
      replaceMappedByRename(here.pathOf("new"), here.pathOf("index"), here.pathOf("index.")));
  EXPECT_EQ(here.read("index"), "new");
  EXPECT_EQ(namesIn(here), std::vector<std::string>{"index"});
}

TEST(HostFileWindowsTest, AMappedFileIsNotCutBackButGrows) {
  TempDirectory here;
  here.write("table", "abcdef");
  File file = std::move(*File::open(here.pathOf("table"), readWrite()));
  Result<MappedFile> mapping = MappedFile::of(file, 6);
  ASSERT_TRUE(mapping);
  Outcome cut = file.resize(3);
  ASSERT_TRUE(cut) << "the system cut a mapped file";
  EXPECT_EQ(cut->failure, Failure::InUse);
  EXPECT_FALSE(file.resize(8));
  EXPECT_EQ(mapping->bytes(), "abcdef");
}

TEST(HostFileWindowsTest, TheUsersFilesRoamAndTheCacheStaysOnTheMachine) {
  std::optional<std::string> roaming = environmentVariable("APPDATA");
  std::optional<std::string> local = environmentVariable("LOCALAPPDATA");
  ASSERT_TRUE(roaming && local);
  EXPECT_EQ(userBaseDirectory(UserFiles::Data), *roaming);
  EXPECT_EQ(userBaseDirectory(UserFiles::Config), *roaming);
  EXPECT_EQ(userBaseDirectory(UserFiles::State), *local);
  EXPECT_EQ(userBaseDirectory(UserFiles::Cache), *local);
  std::optional<std::string> program = executablePath();
  ASSERT_TRUE(program);
  EXPECT_NE(program->find(".exe"), std::string::npos);
}

TEST(HostFileWindowsTest, TheSystemNamesAnOpenFileByItsFullPath) {
  TempDirectory here;
  here.write("t.dat", "x");
  std::optional<std::string> name = File::open(here.pathOf("t.dat"), {})->systemName();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->substr(1, 2), ":\\");
  EXPECT_EQ(name->substr(name->size() - 6), "\\t.dat");
  EXPECT_TRUE(statusOf(*name)->stamp.sameFile(statusOf(here.pathOf("t.dat"))->stamp));
}

TEST(HostFileWindowsTest, ALibraryOfTheSystemLoadsAndGivesItsSymbols) {
  std::optional<Library> winmm = Library::load("winmm.dll");
  ASSERT_TRUE(winmm);
  EXPECT_NE(winmm->symbol("waveOutOpen"), nullptr);
  EXPECT_EQ(winmm->symbol("vxNoSuchSymbol"), nullptr);
  winmm->unload();
  EXPECT_FALSE(Library::load("vx-no-such-library.dll"));
}

// The user-only rule reads the directory's access rules: anybody but the user, the system and
// the administrators allowed to write it makes it a directory others may write.
TEST(HostFileWindowsTest, TheStatusTellsWhoElseTheRulesLetWrite) {
  TempDirectory here;
  ASSERT_FALSE(makePrivateDirectories(here.pathOf("d")));
  ASSERT_FALSE(statusOf(here.pathOf("d"))->othersMayWrite);
  // Wine keeps no list of its own: it shows the rules as the file's POSIX mode gives them.
  struct {
    const wchar_t* rules;
    bool othersMayWrite;
  } cases[] = {
      {L"D:P(A;OICI;FA;;;OW)(A;OICI;FR;;;BU)", false},
      {L"D:P(A;OICI;FA;;;OW)(A;OICI;0x2;;;WD)", true},    // anybody may add a file
      {L"D:P(A;OICI;FA;;;OW)(A;OICIIO;FA;;;WD)", false},  // only for what is made in it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rules, c.rules + wcslen(c.rules)));
    ASSERT_TRUE(testing::setAccessRules(here.pathOf("d"), c.rules));
    Result<FileStatus> status = statusOf(here.pathOf("d"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->othersMayWrite, c.othersMayWrite);
    EXPECT_TRUE(status->ownedByUser);
  }
  testing::setAccessRules(here.pathOf("d"), L"D:P(A;OICI;FA;;;OW)(A;OICI;FR;;;BU)");
  EXPECT_TRUE(statusOf(here.pathOf("d"))->othersMayReach);
}

}  // namespace
}  // namespace vx::host
