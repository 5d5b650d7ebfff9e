#pragma once

#include <string>
#include <string_view>

#include "runtime/screen/control_bytes.h"

namespace vx {

inline constexpr int kScreenWidth = 80;

// The cursor column of the 80-column console and the bytes that writing a text produces there:
// the deferred wrap after column 80, two-byte characters that never straddle the edge, tabs as
// blanks. `column` runs from 0 to 80; 80 means the last column is filled and the next character
// goes to a new row.
class ScreenModel {
 public:
  int column() const { return column_; }
  // The cursor was moved by someone else (a command run by the system).
  void takeColumn(int column) { column_ = column; }
  // Screen bytes for `text` written from the current column. With `controlsAct` false (echoed
  // input), bytes below 0x20 are shown as characters instead of acting.
  std::string layOut(std::string_view text, bool controlsAct = true);
  // Makes room for a character `width` columns wide and moves past it: the line break that must
  // come first, if any.
  std::string placeCharacter(int width);
  // The item-start rule of the print forms: a line break when past the last column.
  std::string startItem();
  std::string lineBreak();
  // The comma form's ending: blanks to the next 14-column zone, or a line break.
  std::string nextZone();

 private:
  void putCharacter(std::string& out, std::string_view bytes, int width);
  void putControl(std::string& out, ScreenControl control);
  int column_ = 0;
};

}  // namespace vx
