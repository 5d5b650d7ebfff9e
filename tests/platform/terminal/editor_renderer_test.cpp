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

// A line edited behind a prompt, drawn by the renderer on an emulated 80-column terminal, and
// the console's model of the same prompt and line to hold it against.
class EditedLine {
 public:
  explicit EditedLine(const Big5Text& prompt) : prompt_(prompt) {
    pipe2(fds_, O_NONBLOCK | O_CLOEXEC);
    screen_ = std::make_unique<ScreenOutput>(fds_[1], utf8_, true, false);
    screen_->write(prompt);
    ScreenModel model;
    model.layOut(prompt, false);
    renderer_ = std::make_unique<EditorRenderer>(*screen_, prompt, model.column());
    renderer_->draw(editor_.text(), editor_.cursor());
    pump();
  }
  ~EditedLine() {
    renderer_.reset();
    screen_.reset();
    close(fds_[0]);
    close(fds_[1]);
  }

  void press(const Key& key) {
    bool beep = editor_.apply(key) == LineEditor::Outcome::Beep;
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

  // The prompt and the line as the console's model lays them out, as UTF-8 rows.
  std::string modelText() {
    ScreenModel model;
    std::string bytes = model.layOut(prompt_, false);
    bytes += model.layOut(editor_.text(), false);
    return shownText(bytes);
  }
  // Where the model puts the next character typed at the editor's cursor.
  Position modelCursor() {
    ScreenModel model;
    const Big5Text& line = editor_.text();
    std::string bytes = model.layOut(prompt_, false);
    bytes += model.layOut(line.substr(0, editor_.cursor()), false);
    int row = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    bool atEnd = editor_.cursor() == line.size();
    int width = !atEnd && isLeadByte(static_cast<unsigned char>(line[editor_.cursor()])) ? 2 : 1;
    if (model.column() + width > kScreenWidth) return {row + 1, 0};
    return {row, model.column()};
  }

  testing::VtermScreen terminal{24, 80};

 private:
  // As a terminal's output processing does, a line feed starts the row too.
  void pump() {
    char bytes[4096];
    ssize_t n;
    while ((n = read(fds_[0], bytes, sizeof bytes)) > 0) {
      std::string output;
      for (char c : std::string_view(bytes, static_cast<std::size_t>(n)))
        output += c == '\n' ? std::string("\r\n") : std::string(1, c);
      terminal.feed(output);
    }
  }
  std::string shownText(std::string_view big5Bytes) {
    std::string text;
    for (std::size_t i = 0; i < big5Bytes.size();) {
      std::size_t length = isLeadByte(static_cast<unsigned char>(big5Bytes[i])) ? 2 : 1;
      std::string_view unit = big5Bytes.substr(i, length);
      i += length;
      if (unit == "\n") {
        text.erase(text.find_last_not_of(' ') + 1);
        text += '\n';
        continue;
      }
      text += utf8_.fromBig5(unit);
      // The terminal gives some Big5 characters one column; a blank makes up the second.
      if (length == 2 && wcwidth(static_cast<wchar_t>(utf8_.codePointOf(unit))) == 1) text += ' ';
    }
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
  }

  Charset utf8_ = *Charset::open("UTF-8");
  Big5Text prompt_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<ScreenOutput> screen_;
  std::unique_ptr<EditorRenderer> renderer_;
  LineEditor editor_;
};

std::string promptOf(int columns) { return columns ? std::string(columns - 1, 'p') + ">" : ""; }

TEST(EditorRenderer, RandomEditsAlwaysShowTheModel) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* characters[] = {"a", "b", "7", " ", ",", "中", "文", "學", "生", "°"};
  const KeyAction moves[] = {A::Left,         A::Right,      A::Home,     A::End, A::WordLeft,
                             A::WordRight,    A::Backspace,  A::Delete,   A::Tab, A::Beep,
                             A::ToggleInsert, A::EraseToEnd, A::EraseLine};
  // Prompts that leave the line 0, 4, 79 and 80 columns.
  for (int promptColumns : {0, 4, 79, 80}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      EditedLine line(promptOf(promptColumns));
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
        std::string context = "prompt " + std::to_string(promptColumns) + ", seed " +
                              std::to_string(seed) + ", step " + std::to_string(step);
        ASSERT_EQ(line.terminal.text(), line.modelText()) << context;
        ASSERT_EQ(line.terminal.cursor(), line.modelCursor()) << context;
      }
    }
  }
}

TEST(EditorRenderer, LongLineEditedInTheMiddle) {
  EditedLine line(big5("C:\\>"));
  std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += alphabet[i % 26];
  for (char c : typed) line.press({A::Character, std::string(1, c)});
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
  EditedLine line(promptOf(79));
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
  for (int promptColumns : {10, 80}) {
    EditedLine line(promptOf(promptColumns));
    for (int column = promptColumns; column < 80; column += 2) line.type("學");
    line.press({A::Home, {}});
    std::string before = line.modelText();
    line.finishAndWrite("\nNEXT");
    EXPECT_EQ(line.terminal.text(), before + "\nNEXT") << promptColumns;
  }
  EditedLine line(big5("C:\\>"));
  line.type("ab");
  line.press({A::Home, {}});
  line.finishAndWrite(big5("*中斷*"));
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

}  // namespace
}  // namespace vx
