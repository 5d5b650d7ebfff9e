#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/pty_program.h"
#include "support/temp_directory.h"

namespace vx::testing {
namespace {

// A start directory with a one-word table.
struct StartDirectory : TempDirectory {
  StartDirectory() { writeWordTable(); }
};

// The program at its first prompt on an xterm.
class TtyKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.waitFor([&](const VtermScreen&) { return promptRow() >= 0; }))
        << program.screen().text();
  }
  std::string prompt() const { return directory.path() + ">"; }
  int promptRow() const { return program.lastRowStartingWith(prompt()); }
  std::string typedLine() const {
    int row = promptRow();
    return row < 0 ? std::string() : program.screen().row(row).substr(prompt().size());
  }
  bool waitForLine(std::string_view expected) {
    return program.waitFor([&](const VtermScreen&) { return typedLine() == expected; }, 3s);
  }
  void quit() {
    program.type("\x15qvx-dos\r");
    EXPECT_EQ(program.waitForExit(), 0);
  }
  // Bytes typed with a pause between the pieces, as they come over a slow link.
  void typeInPieces(std::initializer_list<std::string_view> pieces, std::chrono::milliseconds gap) {
    for (std::string_view piece : pieces) {
      program.type(piece);
      std::this_thread::sleep_for(gap);
    }
  }

  StartDirectory directory;
  PtyProgram program{directory.path()};
};

TEST_F(TtyKeys, AltWithAKeyBeepsAndLeavesTheLine) {
  program.type("echo one two");
  ASSERT_TRUE(waitForLine("echo one two"));
  for (const char* alt : {"\x1b"
                          "b",
                          "\x1b\x7f", "\x1b.", "\x1b\t"}) {
    int bells = program.screen().bells();
    program.type(alt);
    EXPECT_TRUE(program.waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }))
        << alt + 1;
    EXPECT_EQ(typedLine(), "echo one two") << alt + 1;
  }
  EXPECT_EQ(program.screen().cursor().column, static_cast<int>(prompt().size()) + 12);
  quit();
}

TEST_F(TtyKeys, ASequenceSplitBy60MillisecondsIsStillOneKey) {
  program.type("ab cd");
  ASSERT_TRUE(waitForLine("ab cd"));
  // Ctrl+Left, its bytes 60 ms apart: each byte gives the rest the whole wait again.
  typeInPieces({"\x1b", "[1", ";", "5D"}, 60ms);
  program.type("X");
  EXPECT_TRUE(waitForLine("ab Xd")) << typedLine();
  typeInPieces({"\x1b[", "H"}, 60ms);
  program.type("Y");
  EXPECT_TRUE(waitForLine("Yb Xd")) << typedLine();
  quit();
}

TEST_F(TtyKeys, EnterTypedWhileACommandRunsAcceptsTheNextLine) {
  program.type("sleep 0.5\r");
  ASSERT_TRUE(program.waitForCommand());
  program.type("ver\r");
  ASSERT_TRUE(program.waitForText("VX_DOS Version 1.0", 5s)) << program.screen().text();
  std::string accepted = "\n";  // behind the command's own echo of what was typed ahead
  accepted += prompt() + "ver\n";
  EXPECT_NE(program.screen().text().find(accepted), std::string::npos) << program.screen().text();
  quit();
}

// The terminal's own mode turned each Enter typed before the first prompt into a line feed.
TEST(TtyKeysAhead, EnterTypedBeforeTheFirstPromptAcceptsTheLine) {
  StartDirectory directory;
  PtyProgram program{directory.path(), {}, {}, {}, "echo AHEAD\recho LATER\r"};
  ASSERT_TRUE(program.waitForText(directory.path() + ">echo LATER\nLATER\n"))
      << program.screen().text();
  EXPECT_EQ(program.screen().text().find("AHEADecho"), std::string::npos);
  program.type("qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0);
}

TEST_F(TtyKeys, TheCursorKeysAreTakenInNormalMode) {
  EXPECT_NE(program.written().find("\x1b[?1l\x1b>"), std::string::npos);
  quit();
}

// A command may leave the terminal putting brackets around what is pasted; the program asks for
// plain pastes again, and should brackets still come, each pasted line runs as if typed.
TEST_F(TtyKeys, PastedLinesRunOneByOneAsIfTyped) {
  // The command is over too soon to be seen running: what it wrote, and the program's answer
  // once it has the keyboard again, tell that it ran.
  program.type("printf '\\033[?2004h'\r");
  ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
    std::size_t on = program.written().rfind("\x1b[?2004h");
    return on != std::string::npos &&
           program.written().find("\x1b[?2004l", on) != std::string::npos;
  })) << program.written();
  program.type("\x1b[200~echo one\necho two\r\n\x1b[201~");
  ASSERT_TRUE(program.waitFor([&](const VtermScreen& s) {
    int two = program.lastRowStartingWith("two");
    return two >= 3 && s.row(two - 1) == prompt() + "echo two" && s.row(two - 2) == "one" &&
           s.row(two - 3) == prompt() + "echo one" && typedLine().empty();
  })) << program.screen().text();
  quit();
}

}  // namespace
}  // namespace vx::testing
