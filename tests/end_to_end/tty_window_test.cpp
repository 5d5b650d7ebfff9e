#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_directory.h"
#include "support/tmux_program.h"

namespace vx::testing {
namespace {

// A start directory with a one-word table.
struct StartDirectory : TempDirectory {
  StartDirectory() { writeWordTable(); }
};

// The rows a terminal `columns` wide shows for `utf8` (one-column ASCII, two-column Chinese) as
// the console writes it from the start of a row: a line break where its 80-column row is full.
std::vector<std::string> rowsShown(int columns, std::string_view utf8) {
  std::string written;
  int column = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = static_cast<unsigned char>(utf8[i]) < 0x80 ? 1 : 3;
    int width = length == 1 ? 1 : 2;
    if (column + width > 80) {
      written += "\r\n";
      column = 0;
    }
    written += utf8.substr(i, length);
    column += width;
    i += length;
  }
  VtermScreen reference(24, columns);
  reference.feed(written);
  std::vector<std::string> rows;
  for (int row = 0; row < 24; ++row) rows.push_back(reference.row(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The program at its first prompt in a window of some width.
class WindowSession {
 public:
  explicit WindowSession(PtyWindow window) : program(directory.path(), {}, std::move(window)) {}
  bool started() {
    return program.waitFor([&](const VtermScreen&) { return promptRow() >= 0; });
  }
  std::string prompt() const { return directory.path() + ">"; }
  int promptRow() const { return program.lastRowStartingWith(prompt()); }
  // Whether the rows from the prompt's on come to show the prompt and `line` as a terminal of
  // `columns` must, with nothing left below them.
  bool showsLine(int columns, const std::string& line) {
    std::vector<std::string> expected = rowsShown(columns, prompt() + line);
    expected.push_back("");
    return program.waitFor(
        [&](const VtermScreen& screen) {
          int first = promptRow();
          if (first < 0) return false;
          for (std::size_t i = 0; i < expected.size(); ++i)
            if (screen.row(first + static_cast<int>(i)) != expected[i]) return false;
          return true;
        },
        3s);
  }
  std::string shownRows() const {
    std::string rows;
    for (int row = promptRow(); row >= 0 && row < 24; ++row)
      rows += program.screen().row(row) + "|\n";
    return rows;
  }

  StartDirectory directory;
  PtyProgram program;
};

std::string longLine() {
  std::string line;
  for (int i = 0; i < 110; ++i) line += i % 9 == 4 ? "學" : std::string(1, 'a' + i % 26);
  return line;
}

constexpr int kWidths[] = {40, 60, 79, 80, 132};

// Home then a letter changes the line's first character on the prompt's row, Esc leaves nothing
// of the line, and a resize while editing shows the line as the new width must.
TEST(TtyWindow, TheLineIsDrawnAtTheTerminalsWidth) {
  const std::string line = longLine();
  std::string edited = line;
  edited[0] = 'X';
  for (std::size_t i = 0; i < std::size(kWidths); ++i) {
    int columns = kWidths[i];
    int resized = kWidths[(i + 2) % std::size(kWidths)];
    WindowSession session({columns});
    ASSERT_TRUE(session.started()) << columns << "\n" << session.program.screen().text();
    session.program.type(line);
    EXPECT_TRUE(session.showsLine(columns, line)) << columns << "\n" << session.shownRows();
    session.program.type("\x1b[HX");
    EXPECT_TRUE(session.showsLine(columns, edited)) << columns << "\n" << session.shownRows();
    EXPECT_EQ(
        session.program.screen().cursor(),
        (VtermScreen::Position{session.promptRow(), static_cast<int>(session.prompt().size()) + 1}))
        << columns;
    session.program.type("\x1b");
    EXPECT_TRUE(session.showsLine(columns, "")) << columns << "\n" << session.shownRows();
    session.program.type(line + "\x1b[D\x1b[D");
    ASSERT_TRUE(session.showsLine(columns, line)) << columns;
    session.program.resize(resized);
    EXPECT_TRUE(session.showsLine(resized, line)) << columns << " to " << resized << "\n"
                                                  << session.shownRows();
    session.program.type("\x1b[HY");
    std::string again = line;
    again[0] = 'Y';
    EXPECT_TRUE(session.showsLine(resized, again)) << columns << " to " << resized << "\n"
                                                   << session.shownRows();
    session.program.type("\x15qvx-dos\r");
    EXPECT_EQ(session.program.waitForExit(), 0) << columns;
  }
}

// Whether the window comes to show `prompt` once and, from its row on, the prompt and `line` as
// a terminal of `columns` must, with nothing below them.
bool showsOneCopy(const TmuxProgram& program, const std::string& prompt, const std::string& line,
                  int columns) {
  std::vector<std::string> expected = rowsShown(columns, prompt + line);
  return program.waitFor([&](const std::vector<std::string>& rows) {
    auto first =
        std::ranges::find_if(rows, [&](const auto& row) { return row.starts_with(prompt); });
    if (first == rows.end() || std::count_if(first + 1, rows.end(), [&](const auto& row) {
                                 return row.starts_with(prompt);
                               }) > 0)
      return false;
    for (std::size_t i = 0; first + i != rows.end(); ++i)
      if (first[i] != (i < expected.size() ? expected[i] : "")) return false;
    return true;
  });
}

// tmux rewraps its lines to a new width and takes the cursor along, where xterm and the terminal
// of the tests above keep their rows: the line is drawn again from where its first row went.
TEST(TtyWindow, ATerminalThatRewrapsItsLinesShowsOneCopyAfterAResize) {
  StartDirectory directory;
  const std::string prompt = directory.path() + ">";
  const std::string line = longLine();
  TmuxProgram program(directory.path(), 100);
  ASSERT_TRUE(showsOneCopy(program, prompt, "", 100)) << program.text();
  program.type(line);
  ASSERT_TRUE(showsOneCopy(program, prompt, line, 100)) << program.text();
  for (int columns : {60, 100, 50}) {
    program.resize(columns);
    EXPECT_TRUE(showsOneCopy(program, prompt, line, columns)) << columns << "\n" << program.text();
  }
}

// Where the place the cursor went tells what the terminal did with its rows, that counts for
// more than the terminal's name: libvterm keeps its rows under tmux's name, tmux rewraps its
// lines under xterm's, and keeps doing so when a later resize would put the cursor in the same
// place either way.
TEST(TtyWindow, WhereTheCursorWentTellsWhatTheTerminalDidWithItsRows) {
  {
    WindowSession session({80, "screen"});
    ASSERT_TRUE(session.started()) << session.program.screen().text();
    std::string line(50, 'k');
    session.program.type(line);
    ASSERT_TRUE(session.showsLine(80, line)) << session.shownRows();
    session.program.resize(40);
    EXPECT_TRUE(session.showsLine(40, line)) << session.shownRows();
    EXPECT_EQ(session.program.screen().row(session.promptRow() - 1),
              "在提示號陪你聊天的程式,輸入 qvx-dos 結束");
  }
  StartDirectory directory;
  const std::string prompt = directory.path() + ">";
  const std::string line(100, 'r');
  TmuxProgram program(directory.path(), 100, "xterm-256color");
  program.type(line);
  ASSERT_TRUE(showsOneCopy(program, prompt, line, 100)) << program.text();
  for (int columns : {30, 100, 60}) {
    program.resize(columns);
    EXPECT_TRUE(showsOneCopy(program, prompt, line, columns)) << columns << "\n" << program.text();
  }
}

// TERM=dumb: no colour, no cursor movement, no question to the terminal; the line is edited at
// its end.
TEST(TtyWindow, ADumbTerminalGetsNoEscapeSequence) {
  WindowSession session({80, "dumb"});
  ASSERT_TRUE(session.started()) << session.program.screen().text();
  EXPECT_EQ(session.program.screen().foreground(0, 0), -1);
  session.program.type("abc\x7f");
  EXPECT_TRUE(session.showsLine(80, "ab"));
  int bells = session.program.screen().bells();
  session.program.type("\x1b[D");
  EXPECT_TRUE(
      session.program.waitFor([&](const VtermScreen& s) { return s.bells() == bells + 1; }));
  session.program.type("\x15printf done\r");
  ASSERT_TRUE(session.program.waitForText("done" + session.prompt()));
  session.program.type("ver\r");
  ASSERT_TRUE(session.program.waitForText("VX_DOS Version 1.0"));
  session.program.type("qvx-dos\r");
  EXPECT_EQ(session.program.waitForExit(), 0);
  EXPECT_EQ(session.program.written().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vx::testing
