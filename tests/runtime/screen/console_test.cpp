/*
 * A console writes to a recording terminal, and the tests compare the exact bytes that reach the
 * screen. Input comes from lines queued in the terminal beforehand. The console tracks the cursor
 * column itself, which decides where rows break and zones end, and it takes that column over again
 * after an outside command has used the screen.
 */
#include "runtime/screen/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/big5_literal.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/raised_error.h"
#include "support/recording_terminal.h"

namespace vx {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // Declared before the console, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  testing::RecordingTerminal terminal;
  Console console{terminal};
};

TEST_F(ConsoleTest, ALineWithACommaIsAskedForAgain) {
  // The comma outside quotes spoils the first answer, so the console prints its message, repeats
  // the prompt and takes the second line. There the quotes protect the comma and are dropped from
  // the result.
  terminal.lines = {"hello, world", "\"hello, world\""};
  EXPECT_EQ(console.inputFields("YOU>"_bytes), "hello, world"_bytes);
  EXPECT_EQ(terminal.screen,
            "YOU>hello, world\n\n" + big5("重新再作") + "\nYOU>\"hello, world\"\n"_bytes);
}

TEST_F(ConsoleTest, TheEmptyPromptShowsNothing) {
  console.printContinuing("C:\\>"_bytes);
  terminal.lines = {"  dir  "};
  // The blanks around the word are shown as typed but are not part of the field returned.
  EXPECT_EQ(console.inputFields({}), "dir");
  EXPECT_EQ(terminal.screen, "C:\\>  dir  \n");
}

TEST_F(ConsoleTest, TheEndOfRedirectedInputIsAnError) {
  EXPECT_EQ(testing::errorOf([&] { console.inputFields({}); }), ErrorCode::InputPastEnd);
}

TEST_F(ConsoleTest, ColoursOutsideTheRangeAreAnError) {
  console.setForeground(31);
  console.setForeground(0);
  EXPECT_THROW(console.setForeground(32), RunError);
  EXPECT_THROW(console.setForeground(-1), RunError);
  // The limits 0 and 31 were passed on; the two refused colours never reached the terminal.
  EXPECT_EQ(terminal.colours.size(), 2u);
}

TEST_F(ConsoleTest, PrintFormsEndTheirItems) {
  console.printLine({});
  console.printZoned("abcdef"_bytes);
  console.printContinuing("x"_bytes);
  // Six letters and eight blanks reach the next zone at column 14, and the x follows there.
  EXPECT_EQ(terminal.screen, "\nabcdef        x");
}

TEST_F(ConsoleTest, AnItemStartingPastTheLastColumnBeginsANewRow) {
  // The full row leaves the cursor at column 80. The empty line then needs one break to start its
  // item and another to end it.
  console.printContinuing(Big5Text(80, 'x'));
  console.printLine({});
  EXPECT_EQ(terminal.screen, std::string(80, 'x') + "\n\n");
}

TEST_F(ConsoleTest, OutsideTextIsCharactersOnlyAndWrapsWhereTheModelSays) {
  const std::string text = std::string(78, 'x') + "\x0C\n\x07y";  // 81 columns of characters
  console.printLine(Big5Text(text), TextOrigin::Outside);
  console.printZoned("z"_bytes);  // the column the model holds shows in the blanks of the zone
  EXPECT_EQ(terminal.shown, text);
  // The first \n is the text's own byte, shown as a character in column 80; the second is the row
  // break that the 81st character needs. The z then starts a row, and 13 blanks complete its zone
  // of 14.
  EXPECT_EQ(terminal.screen, std::string(78, 'x') + "\x0C\n\n\x07y\nz" + std::string(13, ' '));
  terminal.screen.clear();
  terminal.shown.clear();
  terminal.lines = {
      "a\x0B\x1E"
      "b"};  // a redirected line, echoed
  EXPECT_EQ(console.inputFields({}),
            "a\x0B\x1E"
            "b");
  EXPECT_EQ(terminal.shown,
            "a\x0B\x1E"
            "b");
}

TEST_F(ConsoleTest, NumbersPrintInTheirForm) {
  console.printNumber(17);
  console.printLine(big5("歲"));
  EXPECT_EQ(terminal.screen, " 17 " + big5("歲") + "\n");
}

TEST_F(ConsoleTest, AfterACommandTheConsoleTakesOverTheCursorItLeft) {
  struct Case {
    // The number of columns already filled, as the terminal reports it, or nothing if it cannot
    // tell; the console then carries on as if at the start of a row.
    std::optional<int> column;
    testing::Big5Bytes screen;  // after the command: a two-byte character, then a letter
  };
  const Case cases[] = {
      {78, big5("你") + "\nx"},       // the character fills columns 79 and 80
      {79, "\n" + big5("你") + "x"},  // it would start in column 80
      {std::nullopt, big5("你") + "x"},
      {85, "\n" + big5("你") + "x"},  // beyond the console's 80 columns
  };
  for (const Case& c : cases) {
    // Hides the fixture's terminal, so each case starts with an empty screen and a cursor at the
    // start of a row.
    testing::RecordingTerminal terminal;
    Console console(terminal);
    // Has to be set before the console resumes.
    terminal.columnAfterCommand = c.column;
    console.suspendForCommand();
    console.resumeAfterCommand(CommandEnd::Finished);
    console.printContinuing(big5("你"));
    console.printContinuing("x"_bytes);
    EXPECT_EQ(terminal.screen, c.screen) << c.column.value_or(-1);
  }
}

// The terminal echoed the interrupt key as "^C" where the command stopped.
TEST_F(ConsoleTest, AfterACommandTheInterruptEndedThePromptStartsItsOwnRow) {
  // A break is expected only if a user is watching and the cursor is not known to be at the start
  // of a row.
  struct Case {
    std::optional<int> column;
    bool watched;
    std::string screen;
  };
  const Case cases[] = {
      {2, true, "\nx"},
      {std::nullopt, true, "\nx"},  // a terminal that cannot tell
      {0, true, "x"},               // nothing was echoed
      {std::nullopt, false, "x"},   // redirected: no echo to end
  };
  for (const Case& c : cases) {
    testing::RecordingTerminal terminal;
    terminal.watched = c.watched;
    Console console(terminal);
    terminal.columnAfterCommand = c.column;
    console.suspendForCommand();
    console.resumeAfterCommand(CommandEnd::Interrupted);
    console.printContinuing("x"_bytes);
    EXPECT_EQ(terminal.screen, c.screen) << c.column.value_or(-1) << " " << c.watched;
  }
}

}  // namespace
}  // namespace vx
