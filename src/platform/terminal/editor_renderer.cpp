#include "platform/terminal/editor_renderer.h"

#include <algorithm>
#include <string>

#include "runtime/screen/screen_model.h"

namespace vx {

namespace {

std::string csi(int count, char final) {
  std::string code = "\x1b[";
  if (count != 1) code += std::to_string(count);
  return code + final;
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
  Layout layout{{}, {0, startColumn}};
  Place& at = layout.end;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = characterLengthAt(text, i);
    int width = static_cast<int>(length);
    if (at.column + width > kScreenWidth) at = {at.row + 1, 0};
    layout.cells.push_back({at, i, length});
    at.column += width;
    i += length;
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
  if (layout.end.column == kScreenWidth) return {layout.end.row + 1, 0};
  return layout.end;
}

void EditorRenderer::nextRow() {
  screen_.writeControl("\r\n");
  at_ = {at_.row + 1, 0};
  rows_ = std::max(rows_, at_.row);
}

void EditorRenderer::eraseRestOfRow() {
  // Behind a full row the terminal may hold its cursor on the last column: nothing to erase.
  if (at_.column < kScreenWidth) screen_.writeControl("\x1b[K");
}

void EditorRenderer::moveTo(Place place) {
  if (place == at_) return;
  if (at_.column == kScreenWidth) {
    screen_.writeControl("\r");
    at_.column = 0;
  }
  if (place.row < at_.row) {
    screen_.writeControl(csi(at_.row - place.row, 'A'));
  } else if (place.row > at_.row) {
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

// Rewrites the characters that are not on screen where the line puts them, and erases what the
// line drawn before left beyond them.
void EditorRenderer::writeChanges(const Big5Text& line, const Layout& next, const Layout& old) {
  std::vector<int> oldRowEnds;  // the column where the old line ends on each row
  for (const Cell& cell : old.cells) {
    oldRowEnds.resize(static_cast<std::size_t>(cell.place.row) + 1, 0);
    oldRowEnds.back() = endOf(cell).column;
  }
  auto eraseBehind = [&](Place end) {
    auto row = static_cast<std::size_t>(end.row);
    if (end.column >= kScreenWidth || row >= oldRowEnds.size() || oldRowEnds[row] <= end.column)
      return;
    moveTo(end);
    eraseRestOfRow();
  };
  auto oldCell = old.cells.begin();
  Place end{0, startColumn_};
  for (const Cell& cell : next.cells) {
    if (cell.place.row != end.row) eraseBehind(end);  // a two-column character went on
    while (oldCell != old.cells.end() &&
           (oldCell->place.row < cell.place.row ||
            (oldCell->place.row == cell.place.row && oldCell->place.column < cell.place.column)))
      ++oldCell;
    bool shown = oldCell != old.cells.end() && oldCell->place == cell.place &&
                 std::string_view(drawn_).substr(oldCell->offset, oldCell->length) ==
                     std::string_view(line).substr(cell.offset, cell.length);
    if (!shown) {
      moveTo(cell.place);
      writeCell(line, cell);
    }
    end = endOf(cell);
  }
  eraseBehind(end);
  for (auto row = static_cast<std::size_t>(end.row) + 1; row < oldRowEnds.size(); ++row) {
    moveTo({static_cast<int>(row), 0});
    eraseRestOfRow();
  }
}

void EditorRenderer::writeCell(std::string_view text, const Cell& cell) {
  screen_.write(text.substr(cell.offset, cell.length));
  at_ = endOf(cell);
}

void EditorRenderer::draw(const Big5Text& line, std::size_t cursor, bool beep) {
  if (beep) screen_.write("\a");
  Layout next = layOut(line, startColumn_);
  writeChanges(line, next, layOut(drawn_, startColumn_));
  drawn_ = line;
  drawnCursor_ = cursor;
  moveTo(insertionPlace(next, cursor));
  screen_.flush();
}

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
  Big5Text line = std::move(drawn_);
  drawn_.clear();
  draw(line, drawnCursor_);
}

}  // namespace vx
