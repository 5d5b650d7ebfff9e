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

// Two columns at least, so that a two-column character fits a row.
constexpr int kNarrowestTerminal = 2;

}  // namespace

EditorRenderer::EditorRenderer(ScreenOutput& screen, Big5Text promptRow, int startColumn,
                               int columns, bool movesCursor)
    : screen_(screen),
      promptRow_(std::move(promptRow)),
      startColumn_(startColumn),
      movesCursor_(movesCursor) {
  setColumns(movesCursor ? columns : kScreenWidth);
  at_ = lead_.end.at;
  rows_ = at_.row;
}

// What a command left on the row before the prompt is known only by its width.
void EditorRenderer::setColumns(int columns) {
  columns_ = std::max(columns, kNarrowestTerminal);
  Pen rowStart{{0, 0}, 0};
  int unknown = startColumn_ - layOut(promptRow_.bytes(), rowStart).end.consoleColumn;
  leadText_ = Big5Text(static_cast<std::size_t>(std::max(unknown, 0)), ' ') + promptRow_;
  lead_ = layOut(leadText_.bytes(), rowStart);
  lead_.end.consoleColumn = startColumn_;
  drawnLayout_ = layOutLine(drawn_.bytes());
}

// A character that does not fit the rest of the console's row starts the console's next row.
EditorRenderer::Cell EditorRenderer::placeCharacter(Pen& pen, std::string_view text,
                                                    std::size_t offset) const {
  std::size_t length = characterLengthAt(text, offset);
  int width = static_cast<int>(length);
  if (pen.consoleColumn + width > kScreenWidth) pen = {{pen.at.row + 1, 0}, 0};
  // A narrower glyph and each blank behind it are characters of their own to the terminal.
  int glyph = width == 2 ? screen_.glyphColumns(text.substr(offset, length)) : 1;
  Place place = glyph > 0 ? putOnTerminal(pen.at, glyph) : pen.at;
  for (int blank = glyph; blank < width; ++blank) {
    Place at = putOnTerminal(pen.at, 1);
    if (blank == 0) place = at;
  }
  pen.consoleColumn += width;
  return {place, offset, length, pen.at};
}

// What does not fit the rest of the terminal's row goes on at the start of its next, where the
// terminal itself puts it.
EditorRenderer::Place EditorRenderer::putOnTerminal(Place& at, int width) const {
  if (at.column + width > columns_) at = {at.row + 1, 0};
  Place place = at;
  at.column += width;
  return place;
}

EditorRenderer::Layout EditorRenderer::layOut(std::string_view text, Pen from) const {
  Layout layout{{}, from};
  for (std::size_t i = 0; i < text.size(); i += layout.cells.back().length)
    layout.cells.push_back(placeCharacter(layout.end, text, i));
  return layout;
}

EditorRenderer::Place EditorRenderer::insertionPlace(const Layout& layout,
                                                     std::size_t cursor) const {
  for (const Cell& cell : layout.cells)
    if (cell.offset == cursor) return cell.place;
  const Pen& end = layout.end;
  if (end.consoleColumn == kScreenWidth || end.at.column >= columns_) return {end.at.row + 1, 0};
  return end.at;
}

void EditorRenderer::nextRow() {
  screen_.writeControl("\r\n");
  at_ = {at_.row + 1, 0};
  rows_ = std::max(rows_, at_.row);
}

void EditorRenderer::eraseRestOfRow() {
  // Behind a full row the terminal holds its cursor on the last column: nothing to erase.
  if (at_.column < columns_) screen_.writeControl("\x1b[K");
}

void EditorRenderer::moveTo(Place place) {
  if (place == at_) return;
  if (at_.column == columns_) {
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
    oldRowEnds.resize(static_cast<std::size_t>(cell.end.row) + 1, 0);
    if (cell.end.row != cell.place.row)
      oldRowEnds[static_cast<std::size_t>(cell.place.row)] = columns_;
    oldRowEnds.back() = cell.end.column;
  }
  auto eraseBehind = [&](Place end) {
    auto row = static_cast<std::size_t>(end.row);
    if (end.column >= columns_ || row >= oldRowEnds.size() || oldRowEnds[row] <= end.column) return;
    moveTo(end);
    eraseRestOfRow();
  };
  auto oldCell = old.cells.begin();
  Place end = lead_.end.at;
  for (const Cell& cell : next.cells) {
    if (cell.place.row != end.row) eraseBehind(end);  // the line goes on on the next row
    while (oldCell != old.cells.end() &&
           (oldCell->place.row < cell.place.row ||
            (oldCell->place.row == cell.place.row && oldCell->place.column < cell.place.column)))
      ++oldCell;
    bool shown = oldCell != old.cells.end() && oldCell->place == cell.place &&
                 drawn_.bytes().substr(oldCell->offset, oldCell->length) ==
                     line.bytes().substr(cell.offset, cell.length);
    if (!shown) rewrite(line.bytes(), cell);
    end = cell.end;
  }
  eraseBehind(end);
  for (auto row = static_cast<std::size_t>(end.row) + 1; row < oldRowEnds.size(); ++row) {
    moveTo({static_cast<int>(row), 0});
    eraseRestOfRow();
  }
}

// Characters taken back from the end are backed over with blanks; when that would cross the
// start of a row, the prompt row and the line start again on a new row. Characters added are
// written on, each console row on a row of its own.
void EditorRenderer::drawAtEnd(const Big5Text& line, const Layout& next) {
  const Layout& old = drawnLayout_;
  auto stays = [&](const Cell& cell) {
    return cell.offset + cell.length <= line.size() &&
           line.bytes().substr(cell.offset, cell.length) ==
               drawn_.bytes().substr(cell.offset, cell.length);
  };
  std::size_t kept = 0;
  while (kept < old.cells.size() && stays(old.cells[kept])) ++kept;
  std::size_t keptBytes = kept < old.cells.size() ? old.cells[kept].offset : drawn_.size();
  Pen keptEnd = layOutLine(drawn_.bytes().substr(0, keptBytes)).end;
  bool takesBack = kept < old.cells.size();
  if (takesBack && (keptEnd.at.row != old.end.at.row || old.end.at.column >= columns_)) {
    screen_.writeControl("\r\n");
    drawn_ = line;
    drawnLayout_ = next;
    return drawFromRowStart();
  }
  for (std::size_t i = old.cells.size(); i > kept; --i) {
    std::string back(old.cells[i - 1].length, '\b');
    screen_.writeControl(back + std::string(back.size(), ' ') + back);
  }
  int row = keptEnd.at.row;
  for (const Cell& cell : next.cells) {
    if (cell.offset < keptBytes) continue;
    if (cell.place.row != row) screen_.writeControl("\r\n");
    row = cell.place.row;
    screen_.writeShown(line.bytes().substr(cell.offset, cell.length));
  }
}

// The line and the prompt's row hold characters only: a byte below 0x20 shows as its picture.
void EditorRenderer::writeCell(std::string_view text, const Cell& cell) {
  screen_.writeShown(text.substr(cell.offset, cell.length));
  at_ = cell.end;
  rows_ = std::max(rows_, at_.row);
}

void EditorRenderer::rewrite(std::string_view text, const Cell& cell) {
  moveTo(cell.place);
  writeCell(text, cell);
}

void EditorRenderer::draw(const Big5Text& line, std::size_t cursor, bool beep) {
  if (beep) screen_.write("\a");
  // A key that only moves the cursor lays nothing out again.
  if (line != drawn_) {
    Layout next = layOutLine(line.bytes());
    if (movesCursor_)
      writeChanges(line, next, drawnLayout_);
    else
      drawAtEnd(line, next);
    drawn_ = line;
    drawnLayout_ = std::move(next);
  }
  if (movesCursor_) moveTo(insertionPlace(drawnLayout_, cursor));
  drawnCursor_ = cursor;
  screen_.flush();
}

void EditorRenderer::finish() {
  if (movesCursor_) {
    const Layout& layout = drawnLayout_;
    // Only writing a full row's last character again puts the cursor behind it.
    if (layout.end.at.column < columns_)
      moveTo(layout.end.at);
    else if (!layout.cells.empty())
      rewrite(drawn_.bytes(), layout.cells.back());
    else if (!lead_.cells.empty())
      rewrite(leadText_.bytes(), lead_.cells.back());
  }
  screen_.flush();
}

void EditorRenderer::drawFromRowStart() {
  screen_.writeShown(leadText_.bytes());
  at_ = lead_.end.at;
  rows_ = at_.row;
  Big5Text line = std::move(drawn_);
  drawn_.clear();
  drawnLayout_ = layOutLine({});
  draw(line, drawnCursor_);
}

void EditorRenderer::showBelow(const std::vector<Big5Text>& rows) {
  finish();
  screen_.writeControl("\r\n");
  for (const Big5Text& row : rows) {
    screen_.writeShown(row.bytes());
    screen_.writeControl("\r\n");
  }
  drawFromRowStart();
}

void EditorRenderer::redrawAll() {
  screen_.writeControl(movesCursor_ ? "\r\x1b[J" : "\r");
  drawFromRowStart();
}

// A terminal that rewraps its lines takes the rows it wrapped itself, those of the prompt row as
// the console wrote it, for one line; each row the drawing went on to by moving the cursor is a
// line of its own. A line wider than the window now takes as many rows as it needs.
EditorRenderer::Place EditorRenderer::rewrappedCursor(int columns) const {
  std::vector<int> used(static_cast<std::size_t>(rows_) + 1, 0);
  auto note = [&](const Cell& cell) {
    auto row = static_cast<std::size_t>(cell.place.row);
    used[row] = std::max(used[row], cell.end.row == cell.place.row ? cell.end.column : columns_);
  };
  for (const Cell& cell : lead_.cells) note(cell);
  for (const Cell& cell : drawnLayout_.cells) note(cell);
  int wrapped = lead_.end.at.row;
  if (at_.row <= wrapped) {
    int offset = at_.row * columns_ + at_.column;
    return {offset / columns, offset % columns};
  }
  auto rowsOf = [&](int width) { return std::max(1, (width + columns - 1) / columns); };
  int above = rowsOf(wrapped * columns_ + used[static_cast<std::size_t>(wrapped)]);
  for (int row = wrapped + 1; row < at_.row; ++row)
    above += rowsOf(used[static_cast<std::size_t>(row)]);
  return {above + at_.column / columns, at_.column % columns};
}

std::optional<RowsOnResize> EditorRenderer::resize(int columns,
                                                   std::optional<CursorPosition> cursor,
                                                   RowsOnResize likely) {
  if (!movesCursor_) return std::nullopt;
  // Kept rows leave the cursor on its row, no further right than the last column.
  columns = std::max(columns, kNarrowestTerminal);
  Place kept{at_.row, std::min({at_.column, columns_ - 1, columns - 1})};
  Place rewrapped = rewrappedCursor(columns);
  std::optional<RowsOnResize> told;
  if (cursor) {
    bool asKept = cursor->column == kept.column && cursor->row >= kept.row;
    bool asRewrapped = cursor->column == rewrapped.column;
    if (asKept != asRewrapped) told = asKept ? RowsOnResize::Kept : RowsOnResize::Rewrapped;
  }
  int above = told.value_or(likely) == RowsOnResize::Kept ? kept.row : rewrapped.row;
  // Rows pushed out over the window's top are out of reach: the line starts again at the top.
  if (cursor) above = std::min(above, cursor->row);
  if (above > 0) screen_.writeControl(csi(above, 'A'));
  screen_.writeControl("\r\x1b[J");
  setColumns(columns);
  drawFromRowStart();
  return told;
}

}  // namespace vx
