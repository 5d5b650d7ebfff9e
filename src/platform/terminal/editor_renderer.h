#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_output.h"
#include "platform/terminal/terminal_kind.h"
#include "state/big5_text.h"

namespace vx {

// Draws the line being edited as the console lays it out on its 80-column rows, from the column
// where the prompt left the cursor, on a terminal of any width: a console row wider than the
// terminal goes on over as many of its rows as it needs, as the terminal itself wraps it. Leaves
// the terminal's cursor at the insertion point, where an input method shows what it composes.
// Each draw rewrites only the characters that moved or changed since the last one and goes out in
// one write.
class EditorRenderer {
 public:
  // `promptRow` holds the screen bytes on the cursor's console row before the line, which ends at
  // `startColumn` (0 to 80; 80 when the row is full). The terminal is `columns` wide. Without
  // `movesCursor` the terminal can only write on and back up over its last row.
  EditorRenderer(ScreenOutput& screen, Big5Text promptRow, int startColumn, int columns,
                 bool movesCursor);

  void draw(const Big5Text& line, std::size_t cursor, bool beep = false);
  // Puts the cursor right behind the line's last character, where the console's model has it.
  void finish();
  // `rows` (Big5 text, each narrower than the terminal) written below the line, then the prompt
  // row and the line again under them, the cursor where it was in the line.
  void showBelow(const std::vector<Big5Text>& rows);
  // The terminal's width, as the drawing takes it.
  int columns() const { return columns_; }
  // The screen no longer shows the line (the program was stopped): the prompt row and the line
  // again, from the start of the cursor's row.
  void redrawAll();
  // The window is `columns` wide now: the prompt row and the line again at that width, from the
  // row the prompt row starts on. `cursor`: where the terminal says its cursor went, when it
  // answered; it tells what the terminal did with its rows where one way would have put the
  // cursor elsewhere than the other, and `likely` is taken where it does not. What it told.
  std::optional<RowsOnResize> resize(int columns, std::optional<CursorPosition> cursor,
                                     RowsOnResize likely);

 private:
  struct Place {
    int row;     // the terminal's, counted from the one the prompt row starts on
    int column;  // the terminal's; `columns_` right behind a full row
    bool operator==(const Place&) const = default;
  };
  struct Pen {
    Place at;
    int consoleColumn;  // on the console's row, 0 to 80
  };
  struct Cell {
    Place place;
    std::size_t offset;
    std::size_t length;
    Place end;  // behind the character, on the next row when the terminal put its blank there
  };
  struct Layout {
    std::vector<Cell> cells;
    Pen end;
  };
  void setColumns(int columns);
  Cell placeCharacter(Pen& pen, std::string_view text, std::size_t offset) const;
  Place putOnTerminal(Place& at, int width) const;
  Layout layOut(std::string_view text, Pen from) const;
  Layout layOutLine(std::string_view line) const { return layOut(line, lead_.end); }
  Place insertionPlace(const Layout& layout, std::size_t cursor) const;
  Place rewrappedCursor(int columns) const;
  void writeChanges(const Big5Text& line, const Layout& next, const Layout& old);
  void drawAtEnd(const Big5Text& line, const Layout& next);
  void drawFromRowStart();
  void writeCell(std::string_view text, const Cell& cell);
  void rewrite(std::string_view text, const Cell& cell);
  void moveTo(Place place);
  void nextRow();
  void eraseRestOfRow();

  ScreenOutput& screen_;
  Big5Text promptRow_;
  int startColumn_;
  bool movesCursor_;
  int columns_ = 0;
  Big5Text leadText_;  // what stands before the line: blanks for a command's output, the prompt row
  Layout lead_;
  Big5Text drawn_;
  Layout drawnLayout_;  // of `drawn_`, at the terminal's width
  std::size_t drawnCursor_ = 0;
  Place at_;      // the terminal's cursor
  int rows_ = 0;  // the lowest row the drawing has reached; the rows down to it exist
};

}  // namespace vx
