#include "platform/setup/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "state/errors.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::TempDirectory;

TEST(ConfigFile, EachLineSetsTheOptionOfItsName) {
  std::string problem;
  auto options = applyConfigText(
      "# the user's own\n\n  charset = BIG5\nsound=off\n\tdata =  /home/u/words  \n"
      "history = on\r\n  # history = off\ncomplete = on\n",
      HostOptions{}, problem);
  ASSERT_TRUE(options) << problem;
  EXPECT_EQ(options->charset, "BIG5");
  EXPECT_EQ(options->sound, "off");
  EXPECT_EQ(options->data, "/home/u/words");
  EXPECT_TRUE(options->history);
  EXPECT_TRUE(options->complete);
  HostOptions on;
  on.history = true;
  EXPECT_FALSE(applyConfigText("history = off", on, problem)->history);
  EXPECT_EQ(applyConfigText("data = a = b", HostOptions{}, problem)->data, "a = b");
}

TEST(ConfigFile, ALineNotUnderstoodIsNamedWithWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"colour = 11", "1: unknown option colour"},
      {"sound = off\nhistory = yes", "2: history is on or off, not yes"},
      {"complete = tab", "1: complete is on or off, not tab"},
      {"# a comment\ndata =", "2: option data needs a value"},
      {"charset UTF-8", "1: not a line of the form name = value"},
      {"= UTF-8", "1: no option name before ="},
      {"help = on", "1: unknown option help"},
  };
  for (auto [text, expected] : cases) {
    std::string problem;
    EXPECT_FALSE(applyConfigText(text, HostOptions{}, problem)) << text;
    EXPECT_EQ(problem, expected) << text;
  }
}

TEST(ConfigFile, TheFileIsNamedInItsProblemsAndNoneIsNoProblem) {
  TempDirectory directory;
  EXPECT_EQ(readConfigFile(directory.pathOf("config")).sound, "auto");
  auto failureOf = [](const std::string& path) {
    try {
      readConfigFile(path);
    } catch (const StartupFailure& failure) {
      EXPECT_EQ(failure.kind, StartupFailure::Kind::CommandLine);
      return failure.message;
    }
    return std::string("no failure");
  };
  directory.write("config", "sound = off\nvolume = 3\n");
  EXPECT_EQ(failureOf(directory.pathOf("config")),
            "vx-dos: " + directory.pathOf("config") + ":2: unknown option volume\n");
  EXPECT_EQ(failureOf(directory.path()),
            "vx-dos: cannot read " + directory.path() + ": Is a directory\n");
}

}  // namespace
}  // namespace vx
