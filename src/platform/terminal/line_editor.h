#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/terminal/key.h"
#include "platform/terminal/key_bindings.h"
#include "platform/terminal/name_completion.h"
#include "runtime/screen/terminal.h"
#include "state/big5_text.h"

namespace vx {

// The line being edited: its Big5 bytes, the cursor (a byte offset that never falls inside a
// two-byte character) and the insert mode, which starts off (overwrite). Up and Down walk the
// earlier lines, when there are any to walk; Tab completes names, when there is a completer.
class LineEditor {
 public:
  // `Full`: a character refused because the line would grow past its limit. `Listed`: the line
  // is as it was, and `listing()` holds the names it may complete to.
  enum class Outcome { Edited, Beep, Full, Accepted, Broken, Listed };

  // `atEndOnly`: the terminal cannot move its cursor over the line, so only the keys that act at
  // its end (typing, Backspace, erasing the line, Enter, the break, Up, Down and Tab) do; the
  // others beep. `earlier`: the lines accepted before, the newest last; none: Up and Down beep.
  // `completer`: what Tab completes names with; none: Tab types blanks.
  explicit LineEditor(bool atEndOnly = false, const std::vector<Big5Text>* earlier = nullptr,
                      NameCompleter* completer = nullptr)
      : atEndOnly_(atEndOnly),
        earlier_(earlier),
        shown_(earlier ? earlier->size() : 0),
        completer_(completer) {}

  // A key as pressed, through the editor's bindings.
  Outcome apply(const Key& key) { return apply(editOf(key)); }
  Outcome apply(const Edit& edit);
  const Big5Text& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool inserting() const { return inserting_; }
  const std::vector<Big5Text>& listing() const { return listing_; }

 private:
  struct ActionRule;
  static const ActionRule& ruleOf(KeyAction action);

  Outcome typeCharacter(const Big5Text& character);
  Outcome typeTab(const Big5Text&);
  Outcome complete(const Big5Text&);
  Outcome backspace(const Big5Text&);
  Outcome deleteCharacter(const Big5Text&);
  Outcome toggleInsert(const Big5Text&);
  Outcome eraseLine(const Big5Text&);
  Outcome eraseToEnd(const Big5Text&);
  Outcome home(const Big5Text&);
  Outcome end(const Big5Text&);
  Outcome left(const Big5Text&);
  Outcome right(const Big5Text&);
  Outcome moveWordLeft(const Big5Text&);
  Outcome moveWordRight(const Big5Text&);
  Outcome earlierLine(const Big5Text&);
  Outcome laterLine(const Big5Text&);
  Outcome accept(const Big5Text&);
  Outcome breakRun(const Big5Text&);
  Outcome ignore(const Big5Text&);
  Outcome beep(const Big5Text&);

  bool type(const Big5Text& character);
  std::size_t previousStart(std::size_t at) const;
  bool isWordUnit(std::size_t at) const;
  std::size_t wordLeft() const;
  std::size_t wordRight() const;
  bool walkTo(std::size_t line);

  bool atEndOnly_;
  Big5Text text_;
  std::size_t cursor_ = 0;
  bool inserting_ = false;
  const std::vector<Big5Text>* earlier_;
  std::size_t shown_;  // which earlier line the editor shows; past them all: the new one
  std::map<std::size_t, Big5Text> edited_;  // the lines walked away from, as they were left
  NameCompleter* completer_;
  bool afterSeveral_ = false;  // the key before was a Tab that found several names
  std::vector<Big5Text> listing_;
};

}  // namespace vx
