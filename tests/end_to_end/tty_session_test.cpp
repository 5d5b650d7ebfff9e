#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sound/device_sink.h"
#include "support/pty_program.h"
#include "support/temp_directory.h"

namespace vx::testing {
namespace {

constexpr int kLightCyan = 14;  // the terminal's palette index of the console's colour 11

// A start directory with a one-word table, or none.
class StartDirectory : public TempDirectory {
 public:
  explicit StartDirectory(bool withTable = true) {
    if (withTable) writeWordTable();
  }
  std::string prompt() const { return path() + ">"; }
};

// The program started and waiting at its first prompt.
class TtySession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.waitFor([&](const VtermScreen&) { return promptRow() >= 0; }))
        << program.screen().text();
  }
  int promptRow() const { return program.lastRowStartingWith(directory.prompt()); }
  // The text behind the last prompt, on its row and the rows below it.
  std::string typedLine() const {
    int row = promptRow();
    std::string line = program.screen().row(row).substr(directory.prompt().size());
    for (int next = row + 1; next < 24 && !program.screen().row(next).empty(); ++next) {
      line += '\n';
      line += program.screen().row(next);
    }
    return line;
  }
  bool waitForLine(std::string_view expected) {
    return program.waitFor([&](const VtermScreen&) { return typedLine() == expected; }, 3s);
  }
  int cursorColumn() const { return program.screen().cursor().column; }
  int promptColumns() const { return static_cast<int>(directory.prompt().size()); }
  // Ends the run with the quit command, as every test that does not end it otherwise.
  void quit() {
    program.type("qvx-dos\r");
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
  }

  StartDirectory directory;
  PtyProgram program{directory.path()};
};

TEST_F(TtySession, BannerInLightCyanPromptInTheTerminalsColour) {
  EXPECT_EQ(program.screen().row(0), "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(program.screen().foreground(0, 0), kLightCyan);
  EXPECT_EQ(program.screen().foreground(1, 0), kLightCyan);
  EXPECT_EQ(program.screen().foreground(promptRow(), 0), -1);
  quit();
}

TEST_F(TtySession, ChineseTypedIsEditedAndAnswered) {
  program.type("學生");
  ASSERT_TRUE(waitForLine("學生"));
  EXPECT_EQ(cursorColumn(), promptColumns() + 4);
  program.type("\x1b[D\x1b[D文");
  ASSERT_TRUE(waitForLine("文生"));
  EXPECT_EQ(cursorColumn(), promptColumns() + 2);
  program.type("\x15ver\r");
  ASSERT_TRUE(program.waitForText("VX_DOS Version 1.0"));
  quit();
}

struct EditCase {
  const char* name;
  const char* keys;
  const char* line;
  int cursor;  // columns behind the prompt
};

TEST_F(TtySession, EditingKeys) {
  const EditCase cases[] = {
      {"overwrite", "abc\x1b[HX", "Xbc", 1},
      {"insert", "abc\x1b[H\x1b[2~XY", "XYabc", 2},
      {"Backspace", "abc\x1b[D\x7f", "ac", 1},
      {"Backspace as Ctrl+H", "abc\x08", "ab", 2},
      {"Del", "abc\x1b[H\x1b[3~", "bc", 0},
      {"PuTTY's Ctrl+Left", "ab cd\x1bODX", "ab Xd", 4},
      {"st's Delete", "abc\x1b[H\x1b[P", "bc", 0},
      {"Ctrl+E", "abcd\x1b[D\x1b[D\x05", "ab", 2},
      {"Ctrl+End", "abcd\x1b[D\x1b[D\x1b[1;5F", "ab", 2},
      {"Home and End", "abc\x1b[HX\x1b[FY", "XbcY", 4},
      {"Ctrl+K and Ctrl+N", "abc\x0bX\x0eY", "XbcY", 4},
      {"Ctrl+Left", "ab cd\x1b[1;5DX", "ab Xd", 4},
      {"Ctrl+Right", "ab cd\x1b[H\x1b[1;5CY", "ab Yd", 4},
      {"Ctrl+B and Ctrl+F", "ab cd ef\x02\x02\x06Z", "ab cd Zf", 7},
      {"Tab", "ab\tc", "ab      c", 9},
      {"Ins switched off by Home", "ab\x12\x1b[HXY", "XY", 2},
      {"two-byte characters as units", "中文\x1b[H\x1b[3~x", "x", 1},
      {"keys that change nothing", "ab\x1b[A\x1bOP\x14\n", "ab", 2},
      {"control bytes entered", "a\x01", "a☺", 2},
  };
  for (const EditCase& c : cases) {
    program.type(c.keys);
    EXPECT_TRUE(waitForLine(c.line)) << c.name << ": " << typedLine();
    EXPECT_EQ(cursorColumn(), promptColumns() + c.cursor) << c.name;
    program.type("\x15");
    ASSERT_TRUE(waitForLine("")) << c.name;
  }
  // Esc on its own, once the wait for the rest of a sequence is over.
  program.type("abc");
  ASSERT_TRUE(waitForLine("abc"));
  program.type("\x1b");
  EXPECT_TRUE(waitForLine(""));
  // Keys without an action only beep.
  for (const char* refused : {"\x1b[A", "\x1b[6;5~"}) {
    int bells = program.screen().bells();
    program.type(refused);
    EXPECT_TRUE(program.waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }))
        << refused;
  }
  EXPECT_EQ(typedLine(), "");
  program.type("\x15");
  quit();
}

TEST_F(TtySession, TwoByteCharacterNeverStartsInColumn80) {
  std::string fill(static_cast<std::size_t>(79 - promptColumns()), 'a');
  program.type(fill + "中");
  ASSERT_TRUE(waitForLine(fill + "\n中"));
  EXPECT_EQ(program.screen().cursor(), (VtermScreen::Position{promptRow() + 1, 2}));
  program.type("\x15");
  quit();
}

TEST_F(TtySession, LongLineEditedInTheMiddle) {
  std::string typed;
  for (int i = 0; i < 120; ++i) typed += static_cast<char>('a' + i % 26);
  program.type(typed);
  int firstRow = 80 - promptColumns();
  ASSERT_TRUE(waitForLine(typed.substr(0, firstRow) + "\n" + typed.substr(firstRow)));
  std::string left;
  for (int i = 0; i < 100; ++i) left += "\x1b[D";
  program.type(left + "\x12中");
  std::string edited = typed.substr(0, 20) + "中" + typed.substr(20);
  // The two-column character pushes the rest one column further than a letter would.
  ASSERT_TRUE(waitForLine(edited.substr(0, firstRow + 1) + "\n" + edited.substr(firstRow + 1)));
  EXPECT_EQ(cursorColumn(), promptColumns() + 22);
  program.type("\r");
  ASSERT_TRUE(program.waitFor([&](const VtermScreen&) { return typedLine().empty(); }));
  quit();
}

TEST_F(TtySession, CommandsRunInTheTerminalsOwnMode) {
  // cat echoes through the terminal and reads whole lines: the terminal is not raw.
  program.type("cat\r");
  ASSERT_TRUE(program.waitForCommand());
  ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
    return sameSettings(program.settings(), program.initialSettings());
  }));
  program.type("hello\r");
  ASSERT_TRUE(program.waitFor([&](const VtermScreen& s) {
    int row = program.lastRowStartingWith("hello");
    return row > 0 && s.row(row - 1) == "hello";
  }));
  // Ctrl+C ends the command, not the run; the terminal itself echoes it as "^C", and the prompt
  // starts a row of its own.
  program.type("\x03");
  ASSERT_TRUE(program.waitForText("^C\n" + directory.prompt()));
  program.type("abc");
  EXPECT_TRUE(program.waitForText("^C\n" + directory.prompt() + "abc"));
  EXPECT_EQ(program.screen().text().find("*中斷*"), std::string::npos);
  program.type("\x15");
  quit();
}

TEST_F(TtySession, TheConsoleTakesOverTheCursorACommandLeaves) {
  program.type("printf abc\r");
  const std::string prompt = directory.prompt();
  ASSERT_TRUE(program.waitForText("\nabc" + prompt));
  // A line typed behind that prompt wraps where the terminal's 80 columns end.
  int first = 80 - 3 - static_cast<int>(prompt.size());
  std::string typed(static_cast<std::size_t>(first + 5), 'z');
  program.type(typed);
  ASSERT_TRUE(program.waitForText("abc" + prompt + typed.substr(0, first) + "\n" +
                                  typed.substr(static_cast<std::size_t>(first))));
  EXPECT_EQ(cursorColumn(), 5);
  program.type("\x15");
  quit();
}

TEST_F(TtySession, BreakShowsItsMessageAndAsksForAFreshKey) {
  program.type("abc\x1b[D\x03xyz");  // the keys typed ahead do not answer the request
  ASSERT_TRUE(program.waitForText("請按任意鍵返回系統"));
  int row = program.lastRowStartingWith(directory.prompt());
  EXPECT_EQ(program.screen().row(row), directory.prompt() + "abc*中斷*");
  EXPECT_EQ(program.screen().row(row + 1), "請按任意鍵返回系統");
  EXPECT_FALSE(program.waitForExit(500ms));
  EXPECT_EQ(program.pressKeyUntilExit(), 130);
  EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
}

TEST_F(TtySession, StopRestoresTheTerminalAndContinueRedraws) {
  program.type("ab中");
  ASSERT_TRUE(waitForLine("ab中"));
  EXPECT_FALSE(sameSettings(program.settings(), program.initialSettings()));
  program.signal(SIGTSTP);
  ASSERT_TRUE(program.waitForState('T'));
  EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
  program.showOnTerminal("\r\n[1]+  Stopped\r\n$ fg\r\n");
  program.signal(SIGCONT);
  ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
    return promptRow() > 3 && typedLine() == "ab中";
  })) << program.screen().text();
  EXPECT_FALSE(sameSettings(program.settings(), program.initialSettings()));
  program.type("\x1b[Dx");
  EXPECT_TRUE(waitForLine("abx"));
  program.type("\x15");
  quit();
}

// Every end of the run leaves the terminal's settings as they were.
struct EndCase {
  const char* name;
  const char* keys;      // typed at the prompt
  int signal;            // then sent, when not 0
  const char* waitText;  // shown before the key wait, when there is one
  int status;
};

TEST(TtyEnds, EveryEndRestoresTheTerminal) {
  const EndCase cases[] = {
      {"quit", "qvx-dos\r", 0, nullptr, 0},
      {"greeting limit", "你好嗎\r你好嗎\r你好嗎\r你好嗎\r你好嗎\r你好嗎\r", 0, "不跟你說了", 0},
      {"break", "ab\x03", 0, "請按任意鍵返回系統", 130},
      {"SIGINT", "ab", SIGINT, "請按任意鍵返回系統", 130},
      {"SIGTERM", "ab", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP", "ab", SIGHUP, nullptr, 128 + SIGHUP},
      {"crash", "ab", SIGSEGV, nullptr, 128 + SIGSEGV},
      {"abort", "ab", SIGABRT, nullptr, 128 + SIGABRT},
  };
  for (const EndCase& c : cases) {
    StartDirectory directory;
    PtyProgram program(directory.path());
    ASSERT_TRUE(program.waitForText(directory.prompt())) << c.name;
    program.type(c.keys);
    if (c.signal) {
      ASSERT_TRUE(program.waitForText(directory.prompt() + "ab")) << c.name;
      program.signal(c.signal);
    }
    if (c.waitText) {
      ASSERT_TRUE(program.waitForText(c.waitText)) << c.name;
      EXPECT_EQ(program.pressKeyUntilExit(), c.status) << c.name;
    }
    EXPECT_EQ(program.waitForExit(), c.status) << c.name << "\n" << program.screen().text();
    EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings())) << c.name;
  }
}

TEST(TtyEnds, InterruptOutsideTheEditorEndsAsTheBreakDoes) {
  StartDirectory directory;
  PtyProgram program(directory.path());
  ASSERT_TRUE(program.waitForText(directory.prompt()));
  program.type("你好嗎\r你好嗎\r你好嗎\r你好嗎\r你好嗎\r你好嗎\r");
  ASSERT_TRUE(program.waitForText("不跟你說了"));  // the key wait of the greeting limit
  program.signal(SIGINT);
  ASSERT_TRUE(program.waitForText("*中斷*\n請按任意鍵返回系統"));
  EXPECT_EQ(program.pressKeyUntilExit(), 130);
  EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
}

TEST(TtyEnds, ErrorReportAsksForAFreshKey) {
  StartDirectory directory(false);
  PtyProgram program(directory.path());
  ASSERT_TRUE(program.waitForText("請按任意鍵返回系統"));
  std::string shown = program.screen().text();
  // The host's line naming the missing file stands between the report and the key request.
  std::string note = "\nvx-dos: vx.dat not found in " + directory.path() + "\n\n請按任意鍵返回系統";
  EXPECT_LT(shown.find("檔案找不到"), shown.find(note)) << shown;
  EXPECT_NE(shown.find(note), std::string::npos) << shown;
  EXPECT_EQ(program.pressKeyUntilExit(), 1);
  EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
}

// Control bytes in a directory's name and in the word table are characters on the screen: they
// clear nothing and move no cursor, also when the prompt's row is drawn again.
TEST(TtyScreen, TextFromOutsideShowsItsControlBytesAsPictures) {
  TempDirectory top;
  const std::string name = "d\n\x0C";
  ASSERT_EQ(mkdir(top.pathOf(name).c_str(), 0755), 0);
  std::string start = top.pathOf(name);
  std::ofstream(start + "/vx.dat", std::ios::binary) << "k,a\x0C\x0B"
                                                        "b\x1E\x07\b\x1C"
                                                        "c\r\n";
  std::ofstream(start + "/vx.ph", std::ios::binary) << "\"\"\r\n";
  PtyProgram program(start);
  const std::string prompt = top.path() + "/d◙♀>";
  ASSERT_TRUE(program.waitForText(prompt)) << program.screen().text();
  program.type("k||\r");
  ASSERT_TRUE(program.waitForText("> a♀♂b▲•◘∟c")) << program.screen().text();
  program.type("ab");
  ASSERT_TRUE(program.waitForText(prompt + "ab"));
  program.signal(SIGTSTP);
  ASSERT_TRUE(program.waitForState('T'));
  program.showOnTerminal("\r\n[1]+  Stopped\r\n$ fg\r\n");
  program.signal(SIGCONT);
  ASSERT_TRUE(program.waitFor([&](const VtermScreen& screen) {
    return screen.row(7) == prompt + "ab";
  })) << program.screen().text();
  EXPECT_EQ(program.screen().row(0), "啟動 VX-DOS Version 1.0");
  EXPECT_EQ(program.screen().row(2), prompt + "k||");
  EXPECT_EQ(program.screen().row(3), "> a♀♂b▲•◘∟c");
  program.type("\x15qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0);
}

TEST(TtyEnds, EverySignalThatEndsTheProgramRestoresTheTerminalFirst) {
  for (int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                     SIGSYS, SIGTRAP, SIGIO}) {
    StartDirectory directory;
    PtyProgram program(directory.path());
    ASSERT_TRUE(program.waitForText(directory.prompt())) << strsignal(signal);
    program.type("ab");
    ASSERT_TRUE(program.waitForText(directory.prompt() + "ab")) << strsignal(signal);
    program.signal(signal);
    EXPECT_EQ(program.waitForExit(), 128 + signal) << strsignal(signal);
    EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings())) << strsignal(signal);
  }
}

// No sound device, and the program's clock seven times as fast: the tune takes a second.
TEST(TtyTune, KeysTypedWhileTheTunePlaysWaitUnseenForThePrompt) {
  StartDirectory directory;
  PtyProgram program(directory.path(), {}, {},
                     {"SDL_AUDIODRIVER=none-such", "VX_DOS_CLOCK_RATE=7"});
  ASSERT_TRUE(program.waitForText(directory.prompt()));
  program.type("你會唱歌嗎\r");
  ASSERT_TRUE(program.waitForText("只會唱'我的家'"));
  program.type("ver\r");  // Enter included
  ASSERT_TRUE(program.waitForText("VX_DOS Version 1.0", 10s));
  std::string screen = program.screen().text();
  EXPECT_NE(screen.find("只會唱'我的家'\n" + directory.prompt() + "ver\n"), std::string::npos)
      << screen;
  program.type("qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
}

TEST(TtyEnds, TerminationWhileTheTunePlaysStopsItAndEndsTheRunAtOnce) {
  // The tune takes seven seconds, on the program's own clock when there is no device.
  const std::uintmax_t wholeTune = 7 * 48000 * 2;
  for (const char* driver : {"disk", "none-such"}) {
    for (int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(driver) + " " + strsignal(signal));
      StartDirectory directory;
      std::string samples = directory.pathOf("samples.raw");
      PtyProgram program(
          directory.path(), {}, {},
          {std::string("SDL_AUDIODRIVER=") + driver, "SDL_DISKAUDIOFILE=" + samples});
      ASSERT_TRUE(program.waitForText(directory.prompt()));
      program.type("你會唱歌嗎\r");
      ASSERT_TRUE(program.waitForText("唱給你聽"));
      if (deviceSoundBuilt() && std::string(driver) == "disk") {
        // Signalled once the device has begun to take the tune.
        ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
          return std::filesystem::exists(samples) && std::filesystem::file_size(samples) > 0;
        }));
      }
      program.signal(signal);
      EXPECT_EQ(program.waitForExit(), 128 + signal);
      EXPECT_TRUE(sameSettings(program.settings(), program.initialSettings()));
      if (std::filesystem::exists(samples)) {
        EXPECT_LT(std::filesystem::file_size(samples), wholeTune / 2);
      }
    }
  }
}

// Gone, or a zombie that its new parent has not reaped yet.
bool waitUntilGone(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.find(") Z ") != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// The terminal's window closed, or the program told to end: the run ends, also while a command
// runs, and the command with it, as a shell's jobs end with a hang-up. At the prompt a hang-up
// ends the run as its signal does, with no report for a terminal nobody sees.
TEST(TtyEnds, AHangUpOrTerminationEndsTheRunAndTheCommandItRuns) {
  struct Case {
    const char* name;
    bool programLeadsSession;
    int signal;  // 0: the terminal closes
    bool duringCommand;
  } cases[] = {
      {"the terminal closed at the prompt", true, 0, false},
      {"the terminal closed while a command runs", true, 0, true},
      {"SIGHUP while a command runs", false, SIGHUP, true},
      {"SIGTERM while a command runs", false, SIGTERM, true},
  };
  for (const Case& c : cases) {
    StartDirectory directory;
    PtyWindow window;
    window.programLeadsSession = c.programLeadsSession;
    PtyProgram program(directory.path(), {}, window);
    ASSERT_TRUE(program.waitForText(directory.prompt())) << c.name;
    pid_t command = 0;
    if (c.duringCommand) {
      program.type("sh -c 'echo $$ > command.pid; exec sleep 30'\r");
      ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
        return !directory.read("command.pid").empty();
      })) << c.name;
      command = std::stoi(directory.read("command.pid"));
    }
    if (c.signal)
      program.signal(c.signal);
    else
      program.hangUp();
    EXPECT_EQ(program.waitForExit(), 128 + (c.signal ? c.signal : SIGHUP)) << c.name;
    if (command) {
      EXPECT_TRUE(waitUntilGone(command)) << c.name;
    }
  }
}

TEST(TtyEnds, AFifoInPlaceOfATableIsRefusedWithoutWaitingForAWriter) {
  for (const char* name : {"vx.dat", "vx.ph"}) {
    StartDirectory directory;
    std::remove(directory.pathOf(name).c_str());
    ASSERT_EQ(mkfifo(directory.pathOf(name).c_str(), 0600), 0);
    PtyProgram program(directory.path());
    ASSERT_TRUE(program.waitForText("請按任意鍵返回系統")) << name;
    EXPECT_NE(program.screen().text().find("路徑或檔案存取錯誤"), std::string::npos) << name;
    EXPECT_EQ(program.pressKeyUntilExit(), 1) << name;
  }
}

}  // namespace
}  // namespace vx::testing
