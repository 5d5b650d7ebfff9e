/*
 * Draws an edited line behind its prompt, sending the terminal only what changed since the last
 * drawing. A draw lays the new line out in rows and columns, rewrites it from the first character
 * that differs, erases what a longer old line left behind and then places the cursor. Rows count
 * from the prompt's, and at_ mirrors the terminal's cursor. Movement is relative to it, so
 * whatever is written must also be recorded there, or later moves land in the wrong place.
 */
#include "platform/editor_renderer.h"

#include <algorithm>
#include <string>

#include "console/screen_model.h"

namespace vx {

namespace {

// A count of 1 is left out because it is the terminal's default: one row up is ESC [ A, three are
// ESC [ 3 A.
std::string csi(int count, char final) {
  std::string code = "\x1b[";
  if (count != 1) code += std::to_string(count);
  return code + final;
}

// A lead byte that ends the text counts as one byte, so no unit reaches past the end.
std::size_t unitLength(std::string_view text, std::size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The byte offset where two lines stop sharing the same characters.
std::size_t sharedLength(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size()) {
    // Whole characters are compared, so two that differ only in their second byte are rewritten
    // from their first.
    std::size_t length = unitLength(b, at);
    if (unitLength(a, at) != length || a.substr(at, length) != b.substr(at, length)) break;
    at += length;
  }
  return at;
}

}  // namespace

EditorRenderer::EditorRenderer(ScreenOutput& screen, Big5Text promptRow, int startColumn)
    : screen_(screen),
      promptRow_(std::move(promptRow)),
      startColumn_(startColumn),
      at_{0, startColumn} {}

// The places of the characters as the console lays them out: a two-column character that would
// start in the last column goes to the next row.
EditorRenderer::Layout EditorRenderer::layOut(std::string_view text, int startColumn) {
  // The end may rest at column kScreenWidth, behind a full row; only a further character moves it
  // to the next row.
  Layout layout{{}, {0, startColumn}};
  Place& at = layout.end;
  for (std::size_t i = 0; i < text.size(); i += unitLength(text, i)) {
    int width = static_cast<int>(unitLength(text, i));
    if (at.column + width > kScreenWidth) at = {at.row + 1, 0};
    layout.cells.push_back({at, i, unitLength(text, i)});
    at.column += width;
  }
  return layout;
}

EditorRenderer::Place EditorRenderer::endOf(const Cell& cell) {
  return {cell.place.row, cell.place.column + static_cast<int>(cell.length)};
}

EditorRenderer::Place EditorRenderer::insertionPlace(const Layout& layout,
                                                     std::size_t cursor) const {
  for (const Cell& cell : layout.cells)
    if (cell.offset == cursor) return cell.place;
  // The cursor is behind the text here. What is typed next would start a new row, so the cursor
  // waits there.
  if (layout.end.column == kScreenWidth) return {layout.end.row + 1, 0};
  return layout.end;
}

void EditorRenderer::nextRow() {
  screen_.writeControl("\r\n");
  at_ = {at_.row + 1, 0};
  // rows_ keeps the furthest row opened, which moveTo needs to know how far it can go down without
  // a line feed.
  rows_ = std::max(rows_, at_.row);
}

void EditorRenderer::eraseRestOfRow() {
  // Behind a full row the terminal may hold its cursor on the last column: nothing to erase.
  if (at_.column < kScreenWidth) screen_.writeControl("\x1b[K");
}

void EditorRenderer::moveTo(Place place) {
  if (place == at_) return;
  // Behind a full row the terminal's real column is uncertain, so a carriage return gives the
  // relative moves a known start.
  if (at_.column == kScreenWidth) {
    screen_.writeControl("\r");
    at_.column = 0;
  }
  if (place.row < at_.row) {
    screen_.writeControl(csi(at_.row - place.row, 'A'));
  } else if (place.row > at_.row) {
    // Cursor-down does not scroll, so it serves only for rows already opened; line feeds open the
    // others. From row 0 to row 2 with rows_ at 1, that is one step down and one nextRow.
    int existing = std::min(place.row, rows_) - at_.row;
    if (existing > 0) screen_.writeControl(csi(existing, 'B'));
    at_.row += std::max(existing, 0);
    while (at_.row < place.row) nextRow();
  }
  at_.row = place.row;
  if (place.column == at_.column) return;
  if (place.column == 0)
    screen_.writeControl("\r");
  else if (place.column > at_.column)
    screen_.writeControl(csi(place.column - at_.column, 'C'));
  else
    screen_.writeControl(csi(at_.column - place.column, 'D'));
  at_.column = place.column;
}

// Rewrites the line from its first changed character to its end.
void EditorRenderer::writeFrom(const Big5Text& line, const Layout& layout, std::size_t shared) {
  auto first = std::find_if(layout.cells.begin(), layout.cells.end(),
                            [&](const Cell& cell) { return cell.offset >= shared; });
  // Nothing follows the shared part when the line was only cut short; draw erases the remainder.
  if (first == layout.cells.end()) return;
  Place prefixEnd = first == layout.cells.begin() ? Place{0, startColumn_} : endOf(*(first - 1));
  // Starting behind the prefix, not at the changed character, lets the loop erase the column left
  // free when a two-column character wraps.
  moveTo(prefixEnd.column == kScreenWidth ? first->place : prefixEnd);
  for (auto cell = first; cell != layout.cells.end(); ++cell) {
    if (cell->place.row != at_.row) {
      eraseRestOfRow();  // a two-column character did not fit where an earlier line had one
      nextRow();
    }
    writeCell(line, *cell);
  }
}

void EditorRenderer::writeCell(std::string_view text, const Cell& cell) {
  screen_.write(text.substr(cell.offset, cell.length));
  at_ = endOf(cell);
}

void EditorRenderer::draw(const Big5Text& line, std::size_t cursor, bool beep) {
  if (beep) screen_.write("\a");
  Layout next = layOut(line, startColumn_);
  std::size_t shared = sharedLength(drawn_, line);
  if (shared < line.size() || shared < drawn_.size()) {
    writeFrom(line, next, shared);
    // This measures the old text, so drawn_ must not be replaced before it.
    Place oldEnd = layOut(drawn_, startColumn_).end;
    if (oldEnd.row > next.end.row ||
        (oldEnd.row == next.end.row && oldEnd.column > next.end.column)) {
      // A full last row has nothing to erase, so erasing starts on the row below it.
      moveTo(next.end.column == kScreenWidth ? Place{next.end.row + 1, 0} : next.end);
      eraseRestOfRow();
      // If the old line ended on row 2 and the new one ends on row 0, the rest of row 0 is erased
      // first, then rows 1 and 2.
      while (at_.row < oldEnd.row) {
        nextRow();
        eraseRestOfRow();
      }
    }
    drawn_ = line;
  }
  // Kept so that redrawAll can put the cursor back without being told its place.
  drawnCursor_ = cursor;
  moveTo(insertionPlace(next, cursor));
  screen_.flush();
}

// Leaves the cursor directly behind the line's last character, wherever it stood during editing.
void EditorRenderer::finish() {
  Layout layout = layOut(drawn_, startColumn_);
  Place end = layout.end;
  if (end.column < kScreenWidth) {
    moveTo(end);
  } else if (!layout.cells.empty() && layout.cells.back().place.row == end.row) {
    // Only writing the row's last character again puts the cursor behind a full row.
    moveTo(layout.cells.back().place);
    writeCell(drawn_, layout.cells.back());
  } else if (Layout prompt = layOut(promptRow_, 0);
             !prompt.cells.empty() && prompt.end == Place{0, kScreenWidth}) {
    // The line is empty and the prompt itself fills its row, so the prompt's last character is the
    // one written again.
    moveTo(prompt.cells.back().place);
    writeCell(promptRow_, prompt.cells.back());
  }
  screen_.flush();
}

void EditorRenderer::redrawAll() {
  screen_.writeControl("\r\x1b[J");
  screen_.write(promptRow_);
  at_ = {0, std::min(layOut(promptRow_, 0).end.column, kScreenWidth)};
  rows_ = 0;
  moveTo({0, startColumn_});
  // With drawn_ emptied, draw finds nothing shared and writes the whole line. The text is moved
  // out first because draw compares its argument with drawn_.
  Big5Text line = std::move(drawn_);
  drawn_.clear();
  draw(line, drawnCursor_);
}

}  // namespace vx
