#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "state/big5_literal.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/vterm_screen.h"

extern char** environ;

// The Windows build's program (build-win/vx-dos.exe unless the build says another), run under
// wine in the prefix that scripts/test-windows.sh makes and names in WINEPREFIX.
namespace vx {
namespace {

using testing::TempDirectory;
using namespace std::chrono_literals;

std::string windowsProgram() { return VX_WINDOWS_PROGRAM; }

// Why the Windows program cannot run here, empty when it can.
std::string whyNotUnderWine() {
  if (!std::filesystem::exists(windowsProgram())) return windowsProgram() + " is not built";
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix || !*prefix) return "no WINEPREFIX: scripts/test-windows.sh makes one";
  if (std::system("command -v wine >/dev/null 2>&1") != 0) return "no wine";
  return {};
}

#define SKIP_UNLESS_WINE()                                 \
  if (std::string why = whyNotUnderWine(); !why.empty()) { \
    GTEST_SKIP() << why;                                   \
  }

// What Wine names a directory of this machine: on drive Z:, with backslashes.
std::string asWineNames(const std::string& path) {
  std::string named = "Z:" + path;
  std::replace(named.begin(), named.end(), '/', '\\');
  return named;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

struct WineResult {
  std::string out, err;
  int status = -1;
};

WineResult runUnderWine(const TempDirectory& directory, const std::string& input,
                        const std::vector<std::string>& arguments) {
  TempDirectory io;
  io.write("in", input);
  pid_t child = fork();
  if (child == 0) {
    dup2(open((io.path() + "/in").c_str(), O_RDONLY), 0);
    dup2(open((io.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open((io.path() + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (chdir(directory.path().c_str()) != 0) _exit(126);
    std::vector<std::string> words = {"wine", windowsProgram()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("wine", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {io.read("out"), io.read("err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A dialogue from redirected input: a chat line, a word taught and translated, cmd's lines, its
// cd followed by the prompt, and an exit of cmd's that leaves the prompt where it was.
TEST(WineRunTest, ARedirectedDialogueWithCmdAsTheShell) {
  SKIP_UNLESS_WINE();
  TempDirectory directory;
  directory.writeWordTable();
  std::filesystem::create_directory(directory.path() + "/sub");
  auto result = runUnderWine(directory,
                             "你好嗎\n\\\\ ㄟ..[pen] 就是 [筆] 的意思\npen||\necho hi\ncd sub\n"
                             "exit 3\ncd ..\nqvx-dos\n",
                             {"--charset", "UTF-8"});
  const std::string p = asWineNames(directory.path()) + ">";
  const std::string sub = asWineNames(directory.path()) + "\\sub>";
  auto lines = linesOf(result.out);
  ASSERT_GE(lines.size(), 14u) << result.out << result.err;
  EXPECT_EQ(lines[0], "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(lines[2], p + "你好嗎");
  const std::set<std::string> greetings = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                           "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};
  EXPECT_TRUE(greetings.count(lines[3])) << lines[3];
  EXPECT_EQ(lines[4], p + "\\\\ ㄟ..[pen] 就是 [筆] 的意思");
  EXPECT_EQ(lines[5], "pen是筆呀..");
  EXPECT_EQ(lines[6], p + "pen||");
  EXPECT_EQ(lines[7], "> 筆");
  EXPECT_EQ(lines[8], p + "echo hi");
  EXPECT_EQ(lines[9], "hi\r");  // cmd's own line end
  EXPECT_EQ(lines[10], p + "cd sub");
  EXPECT_EQ(lines[11], sub + "exit 3");
  EXPECT_EQ(lines[12], sub + "cd ..");
  EXPECT_EQ(lines[13], p + "qvx-dos");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(directory.read("vx.dat").find(big5("pen,").str()), std::string::npos);
}

TEST(WineRunTest, TheTableInBig5AndTheScreenInTheConsolesCodePageOrTheOneNamed) {
  SKIP_UNLESS_WINE();
  TempDirectory directory;
  directory.writeWordTable();
  auto inBig5 = runUnderWine(directory, big5("你好嗎\n").str(), {"--charset", "BIG5"});
  EXPECT_EQ(linesOf(inBig5.out).at(0), big5("啟動 VX-DOS Version 1.0").str());
  EXPECT_EQ(inBig5.status, 1);  // the end of the input, past the last line
}

// The Windows program on a terminal of its own under wine, made by script(1) with its input and
// output on pipes; the screen is read back through a terminal emulator of the size Wine gives a
// terminal that tells none.
class WineConsole {
 public:
  explicit WineConsole(const std::string& directory) : screen_(25, 80) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      if (chdir(directory.c_str()) != 0) _exit(126);
      setenv("WINEDEBUG", "-all", 1);
      std::string command = "wine '" + windowsProgram() + "'";
      execlp("script", "script", "-qfec", command.c_str(), "/dev/null", nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~WineConsole() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
  }
  void type(std::string_view bytes) {
    [[maybe_unused]] ssize_t written = write(input_, bytes.data(), bytes.size());
  }
  bool waitFor(const std::function<bool(const testing::VtermScreen&)>& holds,
               std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds(screen_)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return holds(screen_);
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return true;
  }
  bool waitForRow(int row, const std::string& text) {
    return waitFor([&](const auto& screen) { return screen.row(row) == text; });
  }
  std::optional<int> waitForExit(std::chrono::milliseconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      waitFor([](const auto&) { return false; }, 50ms);
    }
    return std::nullopt;
  }
  const testing::VtermScreen& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::optional<int> status_;
  testing::VtermScreen screen_;
};

constexpr int kLightCyan = 14;  // the terminal's palette index of the console's colour 11

// Wine moves the cursor by its own count of columns, one for a Chinese character, so the editing
// keys here move over ASCII only; what a real Windows console shows of columns after Chinese, of
// resizes and of cursor reports, Wine cannot show. Wine keeps the terminal in its own mode until
// the program first reads the console: keys are typed once the prompt shows.
TEST(WineRunTest, AConsoleSessionWithChineseTypedEditingKeysAndColours) {
  SKIP_UNLESS_WINE();
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  TempDirectory directory;
  directory.writeWordTable();
  const std::string p = asWineNames(directory.path()) + ">";
  // Wine at times never reads the keys of a terminal it starts on (about one start in two here):
  // such a start is made again.
  std::unique_ptr<WineConsole> started;
  for (int attempt = 0; attempt < 8 && !started; ++attempt) {
    started = std::make_unique<WineConsole>(directory.path());
    ASSERT_TRUE(started->waitForRow(2, p)) << started->screen().text();
    started->waitFor([](const auto&) { return false; }, 500ms);
    started->type("你好嗎");
    if (!started->waitFor([&](const auto& screen) { return screen.row(2) == p + "你好嗎"; }, 3s))
      started.reset();
  }
  ASSERT_TRUE(started) << "wine read no key of its terminal in eight starts";
  WineConsole& program = *started;
  EXPECT_EQ(program.screen().row(0), "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(program.screen().foreground(0, 0), kLightCyan);
  EXPECT_EQ(program.screen().foreground(2, 0), -1);
  program.type("\r");
  ASSERT_TRUE(program.waitFor([&](const auto& screen) { return screen.row(4) == p; }))
      << program.screen().text();
  EXPECT_NE(program.screen().row(3), "");  // the reply
  // Overwrite, Left, Home, Delete and Insert over an ASCII line; Enter runs what the line shows.
  program.type("echo abcd");
  ASSERT_TRUE(program.waitForRow(4, p + "echo abcd")) << program.screen().text();
  program.type("\x1b[D\x1b[DX\x1b[H\x1b[3~\x1b[3~\x1b[3~\x1b[3~\x1b[3~");
  ASSERT_TRUE(program.waitForRow(4, p + "abXd")) << program.screen().text();
  program.type("\x1b[H\x1b[2~echo ");
  ASSERT_TRUE(program.waitForRow(4, p + "echo abXd")) << program.screen().text();
  program.type("\r");
  ASSERT_TRUE(program.waitForRow(6, p)) << program.screen().text();
  EXPECT_EQ(program.screen().row(5), "abXd");
  program.type("qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0) << program.screen().text();
}

}  // namespace
}  // namespace vx
