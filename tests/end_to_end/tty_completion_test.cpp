/*
 * Runs the program on a pseudo-terminal and checks what the Tab key does to the line being typed:
 * completing a name, listing several, beeping, or typing blanks. Each test starts the program,
 * types keys, and waits until the emulated screen shows the expected row, since output arrives
 * some time after the keys. The fixture finds the typed line as what follows the last prompt on
 * the screen, so a test has to see the prompt before it reads the line. Tests that press Return
 * mostly go on to check the command's output, which shows what the shell was given.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_directory.h"

namespace vx::testing {
namespace {

// A start directory with a one-word table and names to complete, a directory of commands, and the
// program started with `arguments` at its first prompt.
class TtyCompletion : public ::testing::Test {
 protected:
  // The names are picked by their beginnings: "rea" fits one file, "rep" two that part after
  // "report-202", and "my" one with a blank in it. The probe command needs its execute bit to run
  // from the PATH.
  TtyCompletion() {
    directory.writeWordTable();
    directory.write("readme.txt", "read me\n");
    directory.write("report-2023.txt", "");
    directory.write("report-2024.txt", "");
    directory.write("my file.txt", "the contents\n");
    directory.write("中文筆記.txt", "筆記\n");
    std::filesystem::create_directory(directory.pathOf("subdir"));
    directory.write("subdir/inner.txt", "");
    commands.write("vxprobe-hello", "#!/bin/sh\necho hello from the probe\n");
    chmod(commands.pathOf("vxprobe-hello").c_str(), 0755);
    std::filesystem::create_directories(user.pathOf("config/vx-dos"));
    user.write("notes.txt", "");
  }
  // Waits for the prompt before returning, so the keys a test types next have a line to land on. A
  // second call replaces the program, hence the quit() before it.
  void start(std::vector<std::string> arguments = {"--complete"}, PtyWindow window = {}) {
    // The variables point the PATH, the home directory and the configuration at the fixture's own
    // directories, so the settings of whoever runs the tests do not matter.
    program = std::make_unique<PtyProgram>(
        directory.path(), std::move(arguments), window,
        std::vector<std::string>{"PATH=" + commands.path() + ":/usr/bin:/bin",
                                 "HOME=" + user.path(),
                                 "XDG_CONFIG_HOME=" + user.pathOf("config")});
    ASSERT_TRUE(program->waitFor([&](const VtermScreen&) { return promptRow() >= 0; }))
        << program->screen().text();
  }
  std::string prompt() const { return directory.path() + ">"; }
  int promptRow() const { return program->lastRowStartingWith(prompt()); }
  // Reads a single screen row, so a line that wraps is not returned whole. No prompt and an empty
  // line both give an empty string.
  std::string typedLine() const {
    int row = promptRow();
    return row < 0 ? std::string() : program->screen().row(row).substr(prompt().size());
  }
  // A line that ends in a blank shows as one that does not; the cursor tells them apart.
  bool waitForLine(std::string_view expected) {
    return program->waitFor([&](const VtermScreen&) { return typedLine() == expected; }, 3s);
  }
  // The width is passed in because bytes and columns differ: "cat 中文筆記.txt" is 20 bytes but 16
  // columns, and the blank after it puts the cursor at 17.
  bool waitForLineAndBlank(std::string_view expected, int columns) {
    return program->waitFor(
        [&](const VtermScreen&) {
          return typedLine() == expected && cursorInLine() == columns + 1;
        },
        3s);
  }
  int cursorInLine() const {
    return program->screen().cursor().column - static_cast<int>(prompt().size());
  }
  // Whether `keys` only beep, the line and the cursor staying as they are.
  bool onlyBeeps(std::string_view keys) {
    // These are taken before the key is sent, so callers first wait for their earlier typing to
    // show; otherwise its late echo would look like a change.
    std::string line = typedLine();
    int cursor = cursorInLine();
    int bells = program->screen().bells();
    program->type(keys);
    return program->waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }) &&
           typedLine() == line && cursorInLine() == cursor;
  }
  void quit() {
    // Ctrl+U empties the line first, so the quitting command stands alone whatever a test left
    // there.
    program->type("\x15qvx-dos\r");
    EXPECT_EQ(program->waitForExit(), 0) << program->screen().text();
  }

  TempDirectory directory;
  TempDirectory commands;
  TempDirectory user;
  // Declared last, so it is destroyed first, before the directories it was started with.
  std::unique_ptr<PtyProgram> program;
};

TEST_F(TtyCompletion, OneNameIsCompletedWholeAndADirectoryWithItsSlash) {
  start();
  program->type("cat rea\t");
  EXPECT_TRUE(waitForLineAndBlank("cat readme.txt", 14)) << typedLine();
  // The literal is split because a hex escape takes in every hex digit after it: "\x15cd" would be
  // read as one oversized character.
  program->type(
      "\x15"
      "cd subd\t");
  // No blank follows the slash, so the next keys carry on the same path.
  EXPECT_TRUE(waitForLine("cd subdir/")) << typedLine();
  program->type("i\t");
  EXPECT_TRUE(waitForLineAndBlank("cd subdir/inner.txt", 19)) << typedLine();
  // From the root and from the home directory as well.
  program->type(
      "\x15"
      "ls " +
      directory.pathOf("subd") + "\t");
  EXPECT_TRUE(waitForLine("ls " + directory.pathOf("subdir/"))) << typedLine();
  program->type(
      "\x15"
      "cat ~/no\t");
  EXPECT_TRUE(waitForLineAndBlank("cat ~/notes.txt", 15)) << typedLine();
  quit();
}

TEST_F(TtyCompletion, SeveralAreCompletedToTheirCommonPartThenListedWithTheLineBack) {
  start();
  program->type("cat rep | wc");
  ASSERT_TRUE(waitForLine("cat rep | wc"));
  // The line is 12 columns long; five steps left put the cursor at 7, right after "rep", with " |
  // wc" behind it.
  program->type("\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\t");
  ASSERT_TRUE(waitForLine("cat report-202 | wc")) << typedLine();
  EXPECT_EQ(cursorInLine(), 14);
  int before = promptRow();
  program->type("\t");
  ASSERT_TRUE(program->waitFor([&](const VtermScreen& s) {
    // The listing takes one row, so the new prompt stands two rows below the old one.
    return promptRow() == before + 2 && s.row(before + 1) == "report-2023.txt  report-2024.txt";
  })) << program->screen().text();
  EXPECT_EQ(program->screen().row(before), prompt() + "cat report-202 | wc");
  EXPECT_EQ(typedLine(), "cat report-202 | wc");
  EXPECT_EQ(program->screen().cursor().row, promptRow());
  EXPECT_EQ(cursorInLine(), 14);
  // Editing goes on where the cursor is.
  program->type("4\t\r");
  ASSERT_TRUE(program->waitForText("      0       0       0", 5s)) << program->screen().text();
  quit();
}

TEST_F(TtyCompletion, TheFirstWordIsAlsoACommandOnThePath) {
  start();
  program->type("vxprobe-h\t");
  EXPECT_TRUE(waitForLineAndBlank("vxprobe-hello", 13)) << typedLine();
  program->type("\r");
  ASSERT_TRUE(program->waitForText("hello from the probe\n" + prompt()))
      << program->screen().text();
  // Not as a later word.
  program->type("echo vxprobe-h");
  // The echo must be on the screen before onlyBeeps records the line.
  ASSERT_TRUE(waitForLine("echo vxprobe-h")) << program->screen().text();
  EXPECT_TRUE(onlyBeeps("\t"));
  quit();
}

TEST_F(TtyCompletion, ANameWithABlankIsQuotedAsTheShellReadsIt) {
  start();
  program->type("cat my\t");
  // The backslash counts as a column: 4 for "cat ", then 12 for the escaped name.
  EXPECT_TRUE(waitForLineAndBlank("cat my\\ file.txt", 16)) << typedLine();
  program->type("\r");
  EXPECT_TRUE(program->waitForText("the contents")) << program->screen().text();
  quit();
}

TEST_F(TtyCompletion, AChineseNameCompletesAndIsListedTwoColumnsACharacter) {
  // Shares only 中文 with the fixture's Chinese name, so 中 alone is ambiguous while 中文筆 is not.
  directory.write("中文甲", "");
  start({"--complete"}, {60});
  program->type("cat 中文筆\t");
  EXPECT_TRUE(waitForLineAndBlank("cat 中文筆記.txt", 16)) << typedLine();
  program->type("\r");
  EXPECT_TRUE(program->waitForText("筆記")) << program->screen().text();
  // Two names of 6 and 12 columns side by side.
  program->type("cat 中\t\t");
  // The first Tab extends 中 to 中文 and the second lists both names.
  EXPECT_TRUE(program->waitFor([&](const VtermScreen& s) {
    int row = promptRow();
    return row > 0 && s.row(row - 1) == "中文甲  中文筆記.txt" && typedLine() == "cat 中文";
  })) << program->screen().text();
  quit();
}

// A character Big5 lacks, and a byte of no charset, are carried as the program carries them
// typed: the completed name reaches the shell as the file is named.
TEST_F(TtyCompletion, ANameBig5CannotHoldCompletesAsCarriedCharactersDo) {
  directory.write("😀smile.txt", "smiling\n");
  // The byte 0xFF occurs nowhere in valid UTF-8.
  directory.write("raw-\xff.txt", "raw byte\n");
  start();
  program->type("cat 😀\t");
  EXPECT_TRUE(waitForLineAndBlank("cat 😀smile.txt", 15)) << typedLine();
  program->type("\r");
  ASSERT_TRUE(program->waitForText("smiling\n" + prompt())) << program->screen().text();
  program->type("cat raw\t\r");
  EXPECT_TRUE(program->waitForText("raw byte\n" + prompt())) << program->screen().text();
  quit();
}

TEST_F(TtyCompletion, NoMatchBeepsAndSoDoesACompletionPastTheLimit) {
  start();
  program->type("cat nothing-here");
  ASSERT_TRUE(waitForLine("cat nothing-here"));
  EXPECT_TRUE(onlyBeeps("\t"));
  // 251 bytes; "readme.txt " would make 258.
  program->type(
      "\x15"
      "echo " +
      std::string(242, 'a') + " rea");
  // The line is wider than the screen and wraps, so its end is looked for on the cursor's row, not
  // through typedLine().
  ASSERT_TRUE(program->waitFor(
      [&](const VtermScreen& s) { return s.row(s.cursor().row).ends_with(" rea"); }));
  int bells = program->screen().bells();
  VtermScreen::Position cursor = program->screen().cursor();
  program->type("\t");
  ASSERT_TRUE(program->waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }));
  // An unmoved cursor shows that no part of the name was inserted.
  EXPECT_EQ(program->screen().cursor(), cursor);
  // Of the 246 bytes echoed, 240 fill three rows of 80, which leaves "aa rea" for the fourth.
  program->type("\r");
  // The echo's 246 bytes end on a row of their own.
  EXPECT_TRUE(program->waitForText("\naa rea\n")) << program->screen().text();
  EXPECT_EQ(program->screen().text().find("readme"), std::string::npos);
  quit();
}

// There the line is edited at its end only, and the listing comes as on any terminal.
TEST_F(TtyCompletion, ATerminalWithoutCursorAddressingCompletesAtTheLinesEnd) {
  start({"--complete"}, {80, "dumb"});
  program->type("cat rep\t");
  EXPECT_TRUE(waitForLine("cat report-202")) << typedLine();
  int before = promptRow();
  program->type("\t");
  EXPECT_TRUE(program->waitFor([&](const VtermScreen& s) {
    return promptRow() == before + 2 && s.row(before + 1) == "report-2023.txt  report-2024.txt" &&
           typedLine() == "cat report-202";
  })) << program->screen().text();
  quit();
}

TEST_F(TtyCompletion, TabTypesBlanksUnlessAskedForAndTheConfigFileCanAsk) {
  start({});
  // Blanks run to the next multiple of 8 in the line: six after "ab", and one after the seven
  // columns of "cat rea" below.
  program->type("ab\tc");
  EXPECT_TRUE(waitForLine("ab      c")) << typedLine();
  quit();
  // Written between two runs, so the next start is the one that picks it up.
  user.write("config/vx-dos/config", "complete = on\n");
  start({});
  program->type("cat rea\t");
  EXPECT_TRUE(waitForLineAndBlank("cat readme.txt", 14)) << typedLine();
  quit();
  // The config file still says on, so this shows that the command line wins over it.
  start({"--no-complete"});
  program->type("cat rea\t");
  EXPECT_TRUE(waitForLineAndBlank("cat rea", 7)) << typedLine();
  quit();
}

}  // namespace
}  // namespace vx::testing
