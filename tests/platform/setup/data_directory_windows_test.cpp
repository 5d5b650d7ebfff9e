// The user's files in their Windows places: the table and the config roam with the profile
// (%APPDATA%), the cache and the history stay on the machine (%LOCALAPPDATA%), and the sample
// comes from beside vx-dos.exe.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/environment.h"
#include "host/file_system.h"
#include "platform/setup/data_directory.h"
#include "platform/setup/own_files.h"
#include "support/access_rules_windows.h"
#include "support/current_directory.h"

namespace vx {
namespace {

TEST(DataDirectoryWindowsTest, TheUsersFilesAreInTheProfileAndTheSampleBesideTheProgram) {
  // Both variables must be set where this runs, as they are read without a check. They are kept
  // apart because the places below divide between them.
  std::string roaming = *host::environmentVariable("APPDATA");
  std::string local = *host::environmentVariable("LOCALAPPDATA");
  DataPlaces places = hostDataPlaces({});
  EXPECT_EQ(places.user, roaming + "/vx-dos");
  EXPECT_EQ(configFilePath(), roaming + "/vx-dos/config");
  EXPECT_EQ(indexCacheDirectory(), local + "/vx-dos");
  EXPECT_EQ(historyFilePath(), local + "/vx-dos/history");
  std::filesystem::path program = *host::executablePath();
  EXPECT_EQ(places.samples, std::vector<std::string>{(program.parent_path() / "sample").string()});
}

// Neither a named directory nor a table in the start directory is given, so the choice falls
// through to the user's own, which does not exist yet and must be made with its parents.
TEST(DataDirectoryWindowsTest, TheUsersOwnIsMadeFromTheSampleForTheUserAlone) {
  testing::TempDirectory root;
  std::filesystem::create_directories(root.pathOf("start"));
  std::filesystem::create_directories(root.pathOf("sample"));
  root.write("sample/vx.dat", "student,      S\r\n");
  root.write("sample/vx.ph", "\"\"\r\n");
  std::string user = root.pathOf("AppData/Roaming/vx-dos");
  // Made after root and so destroyed before it, which matters because Windows does not remove a
  // directory that is a process's current one.
  testing::CurrentDirectory inStart(root.pathOf("start"));
  DataChoice choice = chooseDataDirectory({{}, user, {root.pathOf("sample")}});
  ASSERT_EQ(choice.directory, user) << choice.problem;
  EXPECT_EQ(root.read("AppData/Roaming/vx-dos/vx.dat"), "student,      S\r\n");
  // Looks at the topmost directory made on the way, the last one and a copied file, since each
  // must belong to the user and be closed to others' writing.
  for (const std::string& made : {root.pathOf("AppData"), user, user + "/vx.dat"}) {
    SCOPED_TRACE(made);
    host::Result<host::FileStatus> status = host::statusOf(made);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ownedByUser);
    EXPECT_FALSE(status->othersMayWrite);
  }
  // Just the two tables: nothing else may be left behind by the copying.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 2);
}

// The config and the history are used only from a directory nobody else may write, and only as
// files nobody else may write.
TEST(DataDirectoryWindowsTest, TheUsersOwnFilesAreRefusedWhereOthersMayWrite) {
  testing::TempDirectory root;
  std::string directory = root.pathOf("vx-dos");
  // The call returns a problem when it fails, so false means the directories were made.
  ASSERT_FALSE(host::makePrivateDirectories(directory));
  root.write("vx-dos/config", "sound = off\n");
  host::OpenRules rules;
  EXPECT_TRUE(openOwnFile(directory + "/config", rules));
  // These rules take nothing from the parent directory: the owner (OW) has full access, and
  // everyone (WD) may write. The second entry alone makes the file unfit.
  ASSERT_TRUE(testing::setAccessRules(directory + "/config", L"D:P(A;;FA;;;OW)(A;;FW;;;WD)"));
  host::Result<host::File> file = openOwnFile(directory + "/config", rules);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.problem().failure, host::Failure::Unsafe);
  // Puts the file right again, so that the next refusal can only come from its directory.
  ASSERT_TRUE(testing::setAccessRules(directory + "/config", L"D:P(A;;FA;;;OW)"));
  EXPECT_TRUE(openOwnFile(directory + "/config", rules));
  // The owner's entry passes down to files inside (OICI), but the one for everyone does not, so it
  // opens the directory and leaves the config's own rules strict.
  ASSERT_TRUE(testing::setAccessRules(directory, L"D:P(A;OICI;FA;;;OW)(A;;0x2;;;WD)"));
  file = openOwnFile(directory + "/config", rules);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.problem().failure, host::Failure::Unsafe);
  EXPECT_NE(file.problem().reason.find(directory), std::string::npos) << file.problem().reason;
}

}  // namespace
}  // namespace vx
