#pragma once

#include <cstddef>

#include "platform/terminal/key.h"
#include "runtime/screen/terminal.h"
#include "state/big5_text.h"

namespace vx {

// The line being edited: its Big5 bytes, the cursor (a byte offset that never falls inside a
// two-byte character) and the insert mode, which starts off (overwrite).
class LineEditor {
 public:
  enum class Outcome { Edited, Beep, Accepted, Broken };

  // `atEndOnly`: the terminal cannot move its cursor over the line, so only the keys that act at
  // its end (typing, Backspace, erasing the line, Enter, the break) do; the others beep.
  explicit LineEditor(bool atEndOnly = false) : atEndOnly_(atEndOnly) {}

  Outcome apply(const Key& key);
  const Big5Text& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool inserting() const { return inserting_; }

 private:
  bool type(const Big5Text& character);
  bool typeTab();
  std::size_t previousStart(std::size_t at) const;
  bool isWordUnit(std::size_t at) const;
  std::size_t wordLeft() const;
  std::size_t wordRight() const;

  bool atEndOnly_;
  Big5Text text_;
  std::size_t cursor_ = 0;
  bool inserting_ = false;
};

}  // namespace vx
