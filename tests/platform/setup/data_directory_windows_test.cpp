// The user's files in their Windows places: the table and the config roam with the profile
// (%APPDATA%), the cache and the history stay on the machine (%LOCALAPPDATA%), and the sample
// comes from beside vx-dos.exe.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/environment.h"
#include "host/file_system.h"
#include "platform/setup/data_directory.h"
#include "support/current_directory.h"

namespace vx {
namespace {

TEST(DataDirectoryWindowsTest, TheUsersFilesAreInTheProfileAndTheSampleBesideTheProgram) {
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

TEST(DataDirectoryWindowsTest, TheUsersOwnIsMadeFromTheSampleForTheUserAlone) {
  testing::TempDirectory root;
  std::filesystem::create_directories(root.pathOf("start"));
  std::filesystem::create_directories(root.pathOf("sample"));
  root.write("sample/vx.dat", "student,      S\r\n");
  root.write("sample/vx.ph", "\"\"\r\n");
  std::string user = root.pathOf("AppData/Roaming/vx-dos");
  testing::CurrentDirectory inStart(root.pathOf("start"));
  DataChoice choice = chooseDataDirectory({{}, user, {root.pathOf("sample")}});
  ASSERT_EQ(choice.directory, user) << choice.problem;
  EXPECT_EQ(root.read("AppData/Roaming/vx-dos/vx.dat"), "student,      S\r\n");
  for (const std::string& made : {root.pathOf("AppData"), user, user + "/vx.dat"}) {
    SCOPED_TRACE(made);
    host::Result<host::FileStatus> status = host::statusOf(made);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ownedByUser);
    EXPECT_FALSE(status->othersMayWrite);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 2);
}

}  // namespace
}  // namespace vx
