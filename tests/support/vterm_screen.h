#pragma once

#include <optional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vx::testing {

// A terminal emulator's screen fed with what the program writes, read back cell by cell.
class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // The window made another size; the rows keep their places, as in xterm.
  void resize(int rows, int columns);
  // What the terminal answers the program (a cursor position report, say) since the last call.
  std::string takeReplies();
  // A row as UTF-8, each character once, trailing blanks dropped.
  std::string row(int row) const;
  // All rows joined by line breaks, empty rows at the bottom dropped.
  std::string text() const;
  // The palette index of a cell's foreground colour, -1 for the default colour.
  int foreground(int row, int column) const;
  struct Position {
    int row;
    int column;
    bool operator==(const Position&) const = default;
  };
  Position cursor() const;
  // The cell of the last `character` on the screen, in reading order.
  std::optional<Position> lastCell(char32_t character) const;
  int bells() const { return bells_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  int bells_ = 0;
};

}  // namespace vx::testing
