/*
 * Checks how the config's text becomes HostOptions and which files are accepted as a config.
 * applyConfigText works on text alone and gives back either the options or a problem that begins
 * with the line number. readConfigFile adds the file around it: bad content throws a
 * StartupFailure, while an unfit file only causes a notice and leaves the defaults. A missing file
 * is neither.
 */
#include "platform/setup/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/notices.h"
#include "state/errors.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::TempDirectory;

TEST(ConfigFile, EachLineSetsTheOptionOfItsName) {
  std::string problem;
  // Blanks around names and values, a tab, a CR before the line's end, blank lines and indented
  // comments must all leave the values untouched.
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
  // Starts from history already on, so that "off" has something to change; the text is applied
  // over the options passed in.
  HostOptions on;
  on.history = true;
  EXPECT_FALSE(applyConfigText("history = off", on, problem)->history);
  // Only the first = divides name from value, so a value may hold another.
  EXPECT_EQ(applyConfigText("data = /a = b", HostOptions{}, problem)->data, "/a = b");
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
      {"data = words", "1: data words is a relative path; write it from / or ~/"},
      {"\n\ndata = ./words", "3: data ./words is a relative path; write it from / or ~/"},
      {"data = ~user/words", "1: data ~user/words is a relative path; write it from / or ~/"},
  };
  for (auto [text, expected] : cases) {
    std::string problem;
    EXPECT_FALSE(applyConfigText(text, HostOptions{}, problem)) << text;
    EXPECT_EQ(problem, expected) << text;
  }
}

// A path from the home directory, a byte-order mark an editor put first, and the lines each
// value came from, for the messages about a value.
TEST(ConfigFile, HomePathsByteOrderMarkAndTheLinesOfTheValues) {
  // The expected paths depend on HOME, so it is fixed here and not taken from whoever runs the
  // test.
  testing::ScopedVariable home{"HOME", "/home/u"};
  std::string problem;
  std::map<std::string, int> lines;
  auto options = applyConfigText(
      "\xEF\xBB\xBF"
      "charset = BIG5\n# data\ndata = ~/words\nsound = off\n"
      "data = ~\n",
      HostOptions{}, problem, &lines);
  ASSERT_TRUE(options) << problem;
  EXPECT_EQ(options->charset, "BIG5");
  EXPECT_EQ(options->data, "/home/u");
  EXPECT_EQ(lines, (std::map<std::string, int>{{"charset", 1}, {"data", 5}, {"sound", 4}}));
  EXPECT_EQ(applyConfigText("data = ~/words/", HostOptions{}, problem)->data, "/home/u/words/");
  EXPECT_EQ(applyConfigText("sound = ~/tune.wav", HostOptions{}, problem)->sound,
            "/home/u/tune.wav");
}

TEST(ConfigFile, TheFileIsNamedInItsProblemsAndNoneIsNoProblem) {
  TempDirectory directory;
  EXPECT_EQ(readConfigFile(directory.pathOf("config")).options.sound, "auto");
  // Gives the failure's message, or "no failure" when the file was read, so a missing exception
  // shows up as a plain mismatch.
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
  // The problem "2: unknown option volume" gets the program's name and the path before it and a
  // newline after it, ready to be printed.
  EXPECT_EQ(failureOf(directory.pathOf("config")),
            "vx-dos: " + directory.pathOf("config") + ":2: unknown option volume\n");
  directory.write("config", "sound = off\n");
  ConfigOptions config = readConfigFile(directory.pathOf("config"));
  EXPECT_EQ(config.options.sound, "off");
  EXPECT_EQ(config.placeOf("sound"), directory.pathOf("config") + ":1");
  // An option the file did not set has no place, though it still has its default value.
  EXPECT_EQ(config.placeOf("data"), "");
}

// A config that is not the user's own, or no file of bounded size at all, is not used: said once
// as a notice, and the run goes on with the defaults, never waiting on a FIFO.
TEST(ConfigFile, OnlyTheUsersOwnRegularFileIsUsed) {
  std::vector<std::string> notices;
  setNoticeSink([&](const std::string& line) { notices.push_back(line); });
  TempDirectory directory;
  const std::string path = directory.pathOf("vx-dos/config");
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string said;
  };
  // Run before each case, since a link, FIFO or directory left at the path would stop the next one
  // from being planted. The mode is set outright because a loose umask would otherwise make the
  // directory itself a reason for refusal.
  auto fresh = [&] {
    std::filesystem::remove_all(directory.pathOf("vx-dos"));
    std::filesystem::create_directory(directory.pathOf("vx-dos"));
    chmod(directory.pathOf("vx-dos").c_str(), 0700);
  };
  // "off" differs from the default "auto", so a config that was used in spite of its notice would
  // be seen.
  auto plainConfig = [&] { directory.write("vx-dos/config", "sound = off\n"); };
  const Case cases[] = {
      {"a link",
       [&] {
         // The target is a good config, which leaves the link itself as the only ground for
         // refusing it.
         directory.write("other", "sound = off\n");
         symlink(directory.pathOf("other").c_str(), path.c_str());
       },
       path + " is a symbolic link"},
      {"a link to a device", [&] { symlink("/dev/zero", path.c_str()); },
       path + " is a symbolic link"},
      {"a FIFO", [&] { mkfifo(path.c_str(), 0600); }, path + " is not a regular file"},
      {"a directory", [&] { std::filesystem::create_directory(path); },
       path + " is not a regular file"},
      {"a file others may write",
       [&] {
         plainConfig();
         chmod(path.c_str(), 0666);
       },
       path + " may be written by others (chmod go-w)"},
      {"a directory others may write",
       [&] {
         // The file keeps its ordinary mode here; the directory alone is loosened, and the notice
         // must name the directory and not the file.
         plainConfig();
         chmod(directory.pathOf("vx-dos").c_str(), 0777);
       },
       directory.pathOf("vx-dos") + " may be written by others (chmod go-w)"},
      {"a file too large",
       [&] { directory.write("vx-dos/config", std::string(1 << 20, '#') + "\n"); },
       path + " is larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    fresh();
    c.plant();
    // Cleared for each case, so the comparison below also proves that exactly one notice was
    // given.
    notices.clear();
    EXPECT_EQ(readConfigFile(path).options.sound, "auto") << c.name;
    EXPECT_EQ(notices, std::vector<std::string>{"vx-dos: not using the config: " + c.said})
        << c.name;
  }
  fresh();
  // The last 12 bytes are the newline and "sound = off", so the file is exactly 1048576 bytes and
  // still accepted; the case above is one byte longer. The setting stands at the very end, so it
  // counts only if the whole file was read.
  directory.write("vx-dos/config", std::string((1 << 20) - 12, '#') + "\nsound = off");
  EXPECT_EQ(readConfigFile(path).options.sound, "off");
  // The sink refers to the local notices, so it must be taken out before they go.
  setNoticeSink({});
}

}  // namespace
}  // namespace vx
