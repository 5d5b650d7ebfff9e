#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/terminal/screen_output.h"
#include "state/big5_text.h"

namespace vx {

// Draws the line being edited on rows of the console's 80-column screen, from the column where
// the prompt left the cursor, and leaves the terminal's cursor at the insertion point, where an
// input method shows what it composes. Each draw rewrites only the characters that moved or changed
// since the last one and goes out in one write.
class EditorRenderer {
 public:
  // `promptRow` holds the screen bytes on the cursor's row before the line, which ends at
  // `startColumn` (0 to 80; 80 when the row is full).
  EditorRenderer(ScreenOutput& screen, Big5Text promptRow, int startColumn);

  void draw(const Big5Text& line, std::size_t cursor, bool beep = false);
  // Puts the cursor right behind the line's last character, where the console's model has it.
  void finish();
  // The screen no longer shows the line (the program was stopped): the prompt row and the line
  // again, from the start of the cursor's row.
  void redrawAll();

 private:
  struct Place {
    int row;
    int column;  // 80: right behind a full row
    bool operator==(const Place&) const = default;
  };
  struct Cell {
    Place place;
    std::size_t offset;
    std::size_t length;
  };
  struct Layout {
    std::vector<Cell> cells;
    Place end;
  };
  static Layout layOut(std::string_view text, int startColumn);
  static Place endOf(const Cell& cell);
  Place insertionPlace(const Layout& layout, std::size_t cursor) const;
  void writeChanges(const Big5Text& line, const Layout& next, const Layout& old);
  void writeCell(std::string_view text, const Cell& cell);
  void moveTo(Place place);
  void nextRow();
  void eraseRestOfRow();

  ScreenOutput& screen_;
  Big5Text promptRow_;
  int startColumn_;
  Big5Text drawn_;
  std::size_t drawnCursor_ = 0;
  Place at_;      // the terminal's cursor
  int rows_ = 0;  // the lowest row the drawing has reached; the rows down to it exist
};

}  // namespace vx
