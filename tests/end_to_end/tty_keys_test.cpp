#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// "rm -rf NAME/tmp" cut at 255 bytes is "rm -rf NAME": the directory the file to keep is in.
// Pasted, between brackets or in one write, the line is refused whole with the piped run's line,
// the rest of it is dropped, and the next pasted line runs.
TEST_F(TtyKeys, APastedLineTooLongIsRefusedWholeAndNothingOfItRuns) {
  std::string name(248, 'd');
  std::filesystem::create_directory(directory.pathOf(name));
  directory.write(name + "/keep", "kept");
  std::string line = "rm -rf " + name + "/tmp";
  ASSERT_EQ(line.size(), 259u);
  const std::pair<const char*, std::string> pastes[] = {
      {"bracketed", "\x1b[200~" + line + "\rtouch next1\r\x1b[201~"},
      {"in one write", line + "\rtouch next2\r"},
  };
  int refused = 0;
  for (const auto& [form, bytes] : pastes) {
    std::string next = directory.pathOf(std::string("next") + (refused == 0 ? "1" : "2"));
    program.type(bytes);
    EXPECT_TRUE(program.waitFor([&](const VtermScreen&) {
      return std::filesystem::exists(next) && typedLine().empty();
    })) << form
        << "\n"
        << program.screen().text();
    EXPECT_EQ(directory.read(name + "/keep"), "kept") << form;
    ++refused;
    std::string text = program.screen().text();
    std::size_t messages = 0;
    for (std::size_t at = 0; (at = text.find("這行超過 255 個位元組", at)) != std::string::npos;
         ++at)
      ++messages;
    EXPECT_EQ(messages, static_cast<std::size_t>(refused)) << form << "\n" << text;
  }
  quit();
}

// By hand, a key past the line's end only beeps, and the line stays to be run.
TEST_F(TtyKeys, AKeyTypedPastTheLinesEndBeeps) {
  auto shownAs = [&](const VtermScreen& s) { return std::ranges::count(s.text(), 'a'); };
  auto before = shownAs(program.screen());
  auto xs = std::ranges::count(program.screen().text(), 'x');
  program.type("echo " + std::string(250, 'a'));
  ASSERT_TRUE(program.waitFor([&](const VtermScreen& s) { return shownAs(s) == before + 250; }));
  int bells = program.screen().bells();
  program.type("x");
  EXPECT_TRUE(program.waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }));
  program.type("\r");
  EXPECT_TRUE(program.waitFor([&](const VtermScreen& s) { return shownAs(s) == before + 500; }))
      << program.screen().text();
  EXPECT_EQ(std::ranges::count(program.screen().text(), 'x'), xs);
  EXPECT_EQ(program.screen().text().find("這行超過"), std::string::npos);
  quit();
}

// On a terminal that does not answer in time, the answer or a paste's bracket coming late and in
// pieces types nothing; the terminal is asked again only once its answer has come.
TEST(TtyLateAnswers, AReportOrABracketInPiecesIsNeverTyped) {
  StartDirectory directory;
  PtyProgram program{directory.path(), {}, PtyWindow{.answersRequests = false}};
  std::string prompt = directory.path() + ">";
  auto requests = [&] {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = program.written().find("\x1b[6n", at)) != std::string::npos;
         ++at)
      ++count;
    return count;
  };
  auto ran = [&](const std::string& output) {
    return program.waitForText("\n" + output + "\n" + prompt);
  };
  ASSERT_TRUE(program.waitForText(prompt));
  program.type("echo ONE\r");
  ASSERT_TRUE(ran("ONE")) << program.screen().text();
  EXPECT_EQ(requests(), 1u);

  // The report 150 ms apart, after its wait was given up.
  program.type("\x1b[24;");
  std::this_thread::sleep_for(150ms);
  program.type("1R");
  program.type("echo TWO\r");
  EXPECT_TRUE(ran("TWO")) << program.screen().text();
  EXPECT_EQ(requests(), 2u);
  program.type("echo THREE\r");
  EXPECT_TRUE(ran("THREE")) << program.screen().text();
  EXPECT_EQ(requests(), 2u);

  // The paste's opening bracket 150 ms apart, where its first piece could still be F9.
  program.type("\x1b[20");
  std::this_thread::sleep_for(150ms);
  program.type("0~echo FOUR\r\x1b[201~");
  EXPECT_TRUE(ran("FOUR")) << program.screen().text();
  std::string text = program.screen().text();
  EXPECT_EQ(text.find("1R"), std::string::npos) << text;
  EXPECT_EQ(text.find("0~"), std::string::npos) << text;
  program.type("qvx-dos\r");
  EXPECT_EQ(program.waitForExit(), 0);
}

}  // namespace
}  // namespace vx::testing
