#include "platform/setup/data_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/current_directory.h"

namespace vx {
namespace {

// The start directory is `start/`, the user's own `user/vx-dos/`, the sample `sample/`.
class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"start", "sample"}) mkdir(path(folder).c_str(), 0755);
    root.write("sample/vx.dat", "student,      S\r\n");
    root.write("sample/vx.ph", "\"\"\r\n");
  }
  std::string path(const std::string& name) const { return root.path() + "/" + name; }
  DataChoice choose(const std::string& named = {}) {
    testing::CurrentDirectory inStart(path("start"));
    return chooseDataDirectory({named, user, {path("none"), path("sample")}});
  }

  testing::TempDirectory root;
  std::string user = path("user/vx-dos");
};

TEST_F(DataDirectoryTest, ANamedDirectoryWinsOverTheStartDirectory) {
  root.write("start/vx.dat", "");
  DataChoice choice = choose(path("named"));
  EXPECT_EQ(choice.directory, path("named"));  // a missing one is the load's to report
  EXPECT_EQ(choice.problem, "");
  EXPECT_FALSE(std::filesystem::exists(user));
}

TEST_F(DataDirectoryTest, TheStartDirectoryWhenItHoldsATable) {
  root.write("start/vx.dat", "");
  EXPECT_EQ(choose().directory, ".");
  EXPECT_FALSE(std::filesystem::exists(user));
}

TEST_F(DataDirectoryTest, TheUsersOwnIsMadeFromTheSampleOnFirstUse) {
  DataChoice first = choose();
  EXPECT_EQ(first.directory, user);
  EXPECT_EQ(first.problem, "");
  EXPECT_EQ(root.read("user/vx-dos/vx.dat"), "student,      S\r\n");
  EXPECT_EQ(root.read("user/vx-dos/vx.ph"), "\"\"\r\n");
  EXPECT_EQ(
      std::filesystem::status(user + "/vx.dat").permissions() & std::filesystem::perms::owner_write,
      std::filesystem::perms::owner_write);

  // What the user taught stays; only a missing file is copied again.
  root.write("user/vx-dos/vx.dat", "taught,       T\r\n");
  std::filesystem::remove(user + "/vx.ph");
  EXPECT_EQ(choose().directory, user);
  EXPECT_EQ(root.read("user/vx-dos/vx.dat"), "taught,       T\r\n");
  EXPECT_EQ(root.read("user/vx-dos/vx.ph"), "\"\"\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 2);
}

// The files follow the umask; the directories made for the user's data are the user's alone.
TEST_F(DataDirectoryTest, TheUsersOwnIsPrivateAndItsFilesFollowTheUmask) {
  user = path("home/.local/share/vx-dos");
  for (mode_t mask : {000, 022, 077}) {
    std::filesystem::remove_all(path("home"));
    mkdir(path("home").c_str(), 0755);
    mode_t before = umask(mask);
    DataChoice choice = choose();
    umask(before);
    ASSERT_EQ(choice.directory, user) << choice.problem;
    auto modeOf = [&](const std::string& name) {
      struct stat info {};
      stat(name.c_str(), &info);
      return info.st_mode & 07777;
    };
    for (const char* made : {"home/.local", "home/.local/share", "home/.local/share/vx-dos"})
      EXPECT_EQ(modeOf(path(made)), 0700u) << made << " with umask " << mask;
    EXPECT_EQ(modeOf(path("home")), 0755u);  // already there
    for (const char* file : {"vx.dat", "vx.ph"})
      EXPECT_EQ(modeOf(user + "/" + file), 0666u & ~mask) << file << " with umask " << mask;
  }
  // An install into ~/.local made the directory on its way to the sample below it: the first
  // table put in it makes it private; a table already there leaves its mode alone.
  std::filesystem::remove_all(path("home"));
  std::filesystem::create_directories(user + "/sample");
  chmod(user.c_str(), 0755);
  ASSERT_EQ(choose().directory, user);
  struct stat info {};
  stat(user.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  chmod(user.c_str(), 0750);
  ASSERT_EQ(choose().directory, user);
  stat(user.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST_F(DataDirectoryTest, WithoutATableAnywhereTheStartDirectoryAndWhy) {
  std::filesystem::remove_all(path("sample"));
  DataChoice noSample = choose();
  EXPECT_EQ(noSample.directory, ".");
  EXPECT_EQ(noSample.problem,
            "vx-dos: no word table in " + user + " and no installed sample to copy there");

  user = path("start/vx.ph/vx-dos");  // below a file: cannot be made
  SetUp();
  root.write("start/vx.ph", "");
  DataChoice unmade = choose();
  EXPECT_EQ(unmade.directory, ".");
  EXPECT_NE(unmade.problem.find("vx-dos: cannot make " + user + ": "), std::string::npos)
      << unmade.problem;

  user.clear();  // no home at all
  EXPECT_EQ(choose().directory, ".");
}

}  // namespace
}  // namespace vx
