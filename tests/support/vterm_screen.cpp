/*
 * Wraps libvterm as a terminal in memory: feed hands it the program's bytes, which change its
 * cells, cursor and pending replies, and the readers query that state on demand. The row and
 * column counts are kept here too and bound the text reads and searches, so resize updates them
 * with the emulator. Bells arrive the other way, through a callback that counts them while input
 * is processed.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/big5_unicode.h"

namespace vx::testing {

namespace {

int countBell(void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

// Static because libvterm keeps the pointer rather than a copy, so the table must outlive every
// screen.
const VTermScreenCallbacks* callbacks() {
  static VTermScreenCallbacks counting = [] {
    VTermScreenCallbacks all{};
    all.bell = countBell;
    return all;
  }();
  return &counting;
}

// End row and end column are exclusive: row 3 of 80 columns is {3, 4, 0, 80}.
VTermRect rowRect(int row, int columns) { return VTermRect{row, row + 1, 0, columns}; }

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // The library holds the address of bells_ from here on, so the object must stay where it is.
  vterm_screen_set_callbacks(screen_, callbacks(), &bells_);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtermScreen::resize(int rows, int columns) {
  vterm_set_size(vt_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

std::string VtermScreen::takeReplies() {
  std::string replies(vterm_output_get_buffer_current(vt_), '\0');
  replies.resize(vterm_output_read(vt_, replies.data(), replies.size()));
  return replies;
}

// The terminal's own text of the row: a blank for each empty cell before the last character,
// a wide character once.
std::string VtermScreen::row(int row) const {
  // Room for the worst case, four UTF-8 bytes for each code point a cell can hold; the call
  // returns the length used.
  std::string text(static_cast<std::size_t>(columns_) * VTERM_MAX_CHARS_PER_CELL * 4, '\0');
  text.resize(vterm_screen_get_text(screen_, text.data(), text.size(), rowRect(row, columns_)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermScreen::text() const {
  std::string all;
  for (int r = 0; r < rows_; ++r) all += row(r) + "\n";
  all.erase(all.find_last_not_of('\n') + 1);
  return all;
}

int VtermScreen::foreground(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  // A direct RGB colour also gives -1, as it has no palette index.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  return cell.fg.indexed.idx;
}

// Searches from the bottom row up and from right to left, so the first match is the last in
// reading order. A row's text is checked first, which spares the cell-by-cell scan where the
// character is absent.
std::optional<VtermScreen::Position> VtermScreen::lastCell(char32_t character) const {
  std::vector<std::uint32_t> chars(static_cast<std::size_t>(columns_) * VTERM_MAX_CHARS_PER_CELL);
  for (int row = rows_ - 1; row >= 0; --row) {
    std::size_t count =
        vterm_screen_get_chars(screen_, chars.data(), chars.size(), rowRect(row, columns_));
    if (std::find(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(count), character) ==
        chars.begin() + static_cast<std::ptrdiff_t>(count))
      continue;
    for (int column = columns_ - 1; column >= 0; --column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      if (cell.chars[0] == character) return Position{row, column};
    }
  }
  return std::nullopt;
}

VtermScreen::Position VtermScreen::cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return {position.row, position.col};
}

}  // namespace vx::testing
