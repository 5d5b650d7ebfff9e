#include "platform/terminal/editor_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <memory>
#include <random>

#include "platform/terminal/line_editor.h"
#include "runtime/screen/screen_model.h"
#include "state/big5_literal.h"
#include "support/vterm_screen.h"

namespace vx {
namespace {

using A = KeyAction;
using Position = testing::VtermScreen::Position;

// A line edited behind a prompt, drawn by the renderer on an emulated terminal of some width,
// and what a terminal of that width must show for the same prompt and line: the console's rows
// written out plainly, each wrapped by the terminal where it is wider.
class EditedLine {
 public:
  explicit EditedLine(const Big5Text& prompt, int columns = kScreenWidth, bool movesCursor = true)
      : terminal(kRows, columns), prompt_(prompt), columns_(columns) {
    pipe2(fds_, O_NONBLOCK | O_CLOEXEC);
    screen_ = std::make_unique<ScreenOutput>(fds_[1], utf8_, true, false);
    screen_->write(prompt.bytes());
    ScreenModel model;
    model.layOut(prompt.bytes(), false);
    renderer_ =
        std::make_unique<EditorRenderer>(*screen_, prompt, model.column(), columns, movesCursor);
    renderer_->draw(editor_.text(), editor_.cursor());
    pump();
  }
  ~EditedLine() {
    renderer_.reset();
    screen_.reset();
    close(fds_[0]);
    close(fds_[1]);
  }

  void press(const Edit& key) {
    LineEditor::Outcome outcome = editor_.apply(key);
    bool beep = outcome == LineEditor::Outcome::Beep || outcome == LineEditor::Outcome::Full;
    renderer_->draw(editor_.text(), editor_.cursor(), beep);
    pump();
  }
  void type(std::string_view utf8) { press({A::Character, big5(utf8)}); }
  // What the console writes after the line, behind the renderer's finish.
  void finishAndWrite(std::string_view big5Bytes) {
    renderer_->finish();
    screen_->write(big5Bytes);
    screen_->flush();
    pump();
  }
  void redrawAll() {
    renderer_->redrawAll();
    pump();
  }
  void resize(int columns) {
    columns_ = columns;
    terminal.resize(kRows, columns);
    renderer_->resize(columns, std::nullopt, RowsOnResize::Kept);
    pump();
  }

  // `after`: screen bytes the console writes behind the line.
  std::string expectedText(std::string_view after = {}) {
    ScreenModel model;
    std::string bytes = model.layOut(prompt_.bytes(), false);
    bytes += model.layOut(editor_.text().bytes(), false);
    bytes += model.layOut(after);
    testing::VtermScreen reference(kRows, columns_);
    reference.feed(terminalBytes(bytes));
    return reference.text();
  }
  // Where the character under the editor's cursor, or one typed at the end, goes there: a mark
  // of the same width stands in for it.
  Position expectedCursor() {
    const Big5Text& line = editor_.text();
    std::size_t cursor = editor_.cursor();
    bool twoBytes = cursor < line.size() && characterLengthAt(line, cursor) == 2;
    bool wideGlyph =
        twoBytes &&
        wcwidth(static_cast<wchar_t>(utf8_.codePointOf(line.substr(cursor, 2).bytes()))) == 2;
    const char* mark = wideGlyph ? "＃" : twoBytes ? "§" : "#";
    ScreenModel model;
    std::string bytes = model.layOut(prompt_.bytes(), false);
    bytes += model.layOut(line.substr(0, cursor).bytes(), false);
    bytes += model.layOut(big5(mark).bytes(), false);
    testing::VtermScreen reference(kRows, columns_);
    reference.feed(terminalBytes(bytes));
    char32_t markCode = wideGlyph ? U'＃' : twoBytes ? U'§' : U'#';
    return reference.lastCell(markCode).value_or(Position{-1, -1});
  }

  static constexpr int kRows = 24;
  testing::VtermScreen terminal;
  std::string written;  // everything the renderer wrote

 private:
  // As a terminal's output processing does, a line feed starts the row too.
  void pump() {
    char bytes[4096];
    ssize_t n;
    while ((n = read(fds_[0], bytes, sizeof bytes)) > 0) {
      std::string_view chunk(bytes, static_cast<std::size_t>(n));
      written += chunk;
      terminal.feed(withCarriageReturns(chunk));
    }
  }
  static std::string withCarriageReturns(std::string_view bytes) {
    std::string output;
    for (char c : bytes) output += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return output;
  }
  // The console's screen bytes as the terminal gets them.
  std::string terminalBytes(std::string_view big5Bytes) {
    std::string text;
    for (std::size_t i = 0; i < big5Bytes.size();) {
      std::size_t length = characterLengthAt(big5Bytes, i);
      std::string_view unit = big5Bytes.substr(i, length);
      i += length;
      text += unit == "\n" ? "\r\n" : utf8_.fromBig5(unit);
      // The terminal gives some Big5 characters one column; a blank makes up the second.
      if (length == 2 && wcwidth(static_cast<wchar_t>(utf8_.codePointOf(unit))) == 1) text += ' ';
    }
    return text;
  }

  Charset utf8_ = *Charset::open("UTF-8");
  Big5Text prompt_;
  int columns_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<ScreenOutput> screen_;
  std::unique_ptr<EditorRenderer> renderer_;
  LineEditor editor_;
};

std::string promptOf(int columns) { return columns ? std::string(columns - 1, 'p') + ">" : ""; }

constexpr int kWidths[] = {40, 60, 79, 80, 132};

TEST(EditorRenderer, RandomEditsShowWhatATerminalOfEachWidthMust) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* characters[] = {"a", "b", "7", " ", ",", "中", "文", "學", "生", "°"};
  const KeyAction moves[] = {A::Left,         A::Right,      A::Home,     A::End, A::WordLeft,
                             A::WordRight,    A::Backspace,  A::Delete,   A::Tab, A::Beep,
                             A::ToggleInsert, A::EraseToEnd, A::EraseLine};
  for (int columns : kWidths) {
    // Prompts that leave the line 0, 4, 79 and 80 columns.
    for (int promptColumns : {0, 4, 79, 80}) {
      for (unsigned seed = 1; seed <= (columns == kScreenWidth ? 6u : 2u); ++seed) {
        EditedLine line(Big5Text(promptOf(promptColumns)), columns);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(0, 199);
        for (int step = 0; step < 600; ++step) {
          int roll = pick(random);
          if (roll < 120)
            line.type(characters[roll % std::size(characters)]);
          else if (roll < 198)
            line.press({moves[roll % 11], {}});
          else
            line.press({moves[11 + roll % 2], {}});  // the erasures only now and then
          std::string context = std::to_string(columns) + " columns, prompt " +
                                std::to_string(promptColumns) + ", seed " + std::to_string(seed) +
                                ", step " + std::to_string(step);
          ASSERT_EQ(line.terminal.text(), line.expectedText()) << context;
          ASSERT_EQ(line.terminal.cursor(), line.expectedCursor()) << context;
        }
      }
    }
  }
}

// The window made narrower or wider while a line is edited: the line again at the new width,
// nothing left of the old drawing.
TEST(EditorRenderer, ResizedWhileEditing) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::string typed;
  for (int i = 0; i < 150; ++i) typed += i % 7 == 3 ? "學" : std::string(1, 'a' + i % 26);
  for (int from : kWidths) {
    for (int to : kWidths) {
      if (from == to) continue;
      EditedLine line(big5("C:\\>"), from);
      line.type(typed);
      for (int i = 0; i < 30; ++i) line.press({A::Left, {}});
      line.resize(to);
      std::string context = std::to_string(from) + " to " + std::to_string(to);
      ASSERT_EQ(line.terminal.text(), line.expectedText()) << context;
      ASSERT_EQ(line.terminal.cursor(), line.expectedCursor()) << context;
      line.press({A::Home, {}});
      line.type("X");
      ASSERT_EQ(line.terminal.text(), line.expectedText()) << context;
      line.press({A::EraseLine, {}});
      ASSERT_EQ(line.terminal.text(), "C:\\>") << context;
    }
  }
}

TEST(EditorRenderer, LongLineEditedInTheMiddle) {
  EditedLine line(big5("C:\\>"));
  std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += alphabet[i % 26];
  for (char c : typed) line.press({A::Character, Big5Text(1, c)});
  for (int i = 0; i < 60; ++i) line.press({A::Left, {}});
  line.press({A::ToggleInsert, {}});
  line.type("中");
  EXPECT_EQ(line.terminal.row(0), "C:\\>" + typed.substr(0, 40) + "中" + typed.substr(40, 34));
  EXPECT_EQ(line.terminal.row(1), typed.substr(74));
  EXPECT_EQ(line.terminal.cursor(), (Position{0, 46}));
  line.press({A::Backspace, {}});
  line.press({A::Backspace, {}});
  EXPECT_EQ(line.terminal.row(0), "C:\\>" + typed.substr(0, 39) + typed.substr(40, 37));
  EXPECT_EQ(line.terminal.row(1), typed.substr(77));
  EXPECT_EQ(line.terminal.cursor(), (Position{0, 43}));
}

TEST(EditorRenderer, TwoColumnCharacterNeverStartsInColumn80) {
  EditedLine line(Big5Text(promptOf(79)));
  line.type("中");
  EXPECT_EQ(line.terminal.text(), promptOf(79) + "\n中");
  EXPECT_EQ(line.terminal.cursor(), (Position{1, 2}));
  // Overwritten by a one-byte character, the line fits on the first row again.
  line.press({A::Left, {}});
  line.type("x");
  EXPECT_EQ(line.terminal.text(), promptOf(79) + "x");
  EXPECT_EQ(line.terminal.cursor(), (Position{1, 0}));
}

TEST(EditorRenderer, FinishLeavesTheCursorWhereTheModelHasIt) {
  // Behind a full row the console's line break must not leave an empty row.
  for (int columns : kWidths) {
    for (int promptColumns : {10, 40, 80}) {
      EditedLine line(Big5Text(promptOf(promptColumns)), columns);
      for (int column = promptColumns; column < 80; column += 2) line.type("學");
      line.press({A::Home, {}});
      std::string expected = line.expectedText("\nNEXT");
      line.finishAndWrite("\nNEXT");
      EXPECT_EQ(line.terminal.text(), expected) << columns << " columns, prompt " << promptColumns;
    }
  }
  EditedLine line(big5("C:\\>"));
  line.type("ab");
  line.press({A::Home, {}});
  line.finishAndWrite(big5("*中斷*").bytes());
  EXPECT_EQ(line.terminal.text(), "C:\\>ab*中斷*");
}

TEST(EditorRenderer, BeepsAndRedraws) {
  EditedLine line(big5("C:\\>"));
  line.type("你");
  line.type("好");
  line.press({A::Left, {}});
  line.press({A::Beep, {}});
  EXPECT_EQ(line.terminal.bells(), 1);
  // Continued after a stop, the shell has moved on: all of it again on the cursor's row.
  line.terminal.feed("\r\n[1]+ Stopped\r\n$ fg\r\n");
  line.redrawAll();
  EXPECT_EQ(line.terminal.row(0), "C:\\>你好");
  EXPECT_EQ(line.terminal.row(3), "C:\\>你好");
  EXPECT_EQ(line.terminal.cursor(), (Position{3, 6}));
}

// Without cursor movement the line changes at its end: blanks back over what is taken back, and
// where that would cross a row's start, the prompt and the line again on a new row.
TEST(EditorRenderer, AtTheEndOnlyWithoutCursorMovement) {
  EditedLine line(big5("C:\\>"), kScreenWidth, false);
  line.type("a");
  line.type("b");
  line.type("中");
  line.press({A::Backspace, {}});
  EXPECT_EQ(line.terminal.text(), "C:\\>ab");
  EXPECT_EQ(line.terminal.cursor(), (Position{0, 6}));
  for (int i = 0; i < 74; ++i) line.type("x");
  line.type("y");
  EXPECT_EQ(line.terminal.text(), "C:\\>ab" + std::string(74, 'x') + "\ny");
  line.press({A::Backspace, {}});
  EXPECT_EQ(line.terminal.text(),
            "C:\\>ab" + std::string(74, 'x') + "\ny\nC:\\>ab" + std::string(74, 'x'));
  line.press({A::EraseLine, {}});
  line.type("z");
  EXPECT_EQ(line.terminal.row(3), "C:\\>z");
  line.finishAndWrite("\nNEXT");
  EXPECT_EQ(line.terminal.row(4), "NEXT");
  EXPECT_EQ(line.written.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vx
