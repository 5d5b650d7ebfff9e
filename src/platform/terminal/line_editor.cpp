#include "platform/terminal/line_editor.h"

#include <iterator>

namespace vx {

namespace {
constexpr std::size_t kTabWidth = 8;

bool isAsciiLetterOrDigit(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

// Each attribute of an action's rule is given in its row: none has a default.
template <typename T>
struct Required {
  constexpr Required(T value) : value(value) {}
  T value;
};

}  // namespace

// Trail bytes can look like lead bytes, so the characters are counted from the start.
std::size_t LineEditor::previousStart(std::size_t at) const {
  // With a two-byte character and then a letter before `at` = 3, `i` runs 0, 2, 3 and the result
  // is 2. For `at` = 0 it is 0.
  std::size_t start = 0;
  for (std::size_t i = 0; i < at; i += characterLengthAt(text_, i)) start = i;
  return start;
}

bool LineEditor::isWordUnit(std::size_t at) const {
  // Two-byte characters count as word parts, so a run of them mixed with letters is one word.
  return characterLengthAt(text_, at) == 2 ||
         isAsciiLetterOrDigit(static_cast<unsigned char>(text_[at]));
}

std::size_t LineEditor::wordLeft() const {
  // Separators go first, then the word: in "ab, cd" from 4 the cursor passes the blank and comma
  // to 2, then stops at 0.
  std::size_t at = cursor_;
  while (at > 0 && !isWordUnit(previousStart(at))) at = previousStart(at);
  while (at > 0 && isWordUnit(previousStart(at))) at = previousStart(at);
  return at;
}

std::size_t LineEditor::wordRight() const {
  std::size_t at = cursor_;
  while (at < text_.size() && isWordUnit(at)) at += characterLengthAt(text_, at);
  while (at < text_.size() && !isWordUnit(at)) at += characterLengthAt(text_, at);
  return at;
}

// Overwrites the character under the cursor, or inserts before it; false when the line would
// grow past its limit.
bool LineEditor::type(const Big5Text& character) {
  std::size_t replaced =
      inserting_ || cursor_ == text_.size() ? 0 : characterLengthAt(text_, cursor_);
  // The bytes replaced are credited first, so a full line can still be overwritten by characters
  // no longer than the old ones.
  if (text_.size() - replaced + character.size() > kTypedLineLimit) return false;
  text_.replace(cursor_, replaced, character);
  cursor_ += character.size();
  return true;
}

// The line walked away from stays as it was left, the new one included, until the line is
// accepted.
bool LineEditor::walkTo(std::size_t line) {
  if (!earlier_ || line > earlier_->size()) return false;
  // Saved under the old index, so before `shown_` changes. The new line's index,
  // `earlier_->size()`, is thus always found in `edited_` when walked back to, and never read from
  // `earlier_`.
  edited_[shown_] = std::move(text_);
  shown_ = line;
  auto edited = edited_.find(line);
  text_ = edited != edited_.end() ? edited->second : (*earlier_)[line];
  cursor_ = text_.size();
  return true;
}

using Outcome = LineEditor::Outcome;

Outcome LineEditor::typeCharacter(const Big5Text& character) {
  return type(character) ? Outcome::Edited : Outcome::Full;
}

Outcome LineEditor::typeTab(const Big5Text&) {
  do {
    if (!type(" "_ascii)) return Outcome::Full;
  } while (cursor_ % kTabWidth != 0);
  return Outcome::Edited;
}

// Without a completer, Tab types blanks. A completion that would make the line too long changes
// nothing. Several names: completed as far as they agree; a Tab that finds nothing more to add
// beeps, and the one after it lists them.
Outcome LineEditor::complete(const Big5Text&) {
  if (!completer_) return typeTab({});
  bool listing = afterSeveral_;
  afterSeveral_ = false;
  Completion completion = completer_->complete(text_, cursor_);
  if (completion.kind == Completion::Kind::NoMatch || completion.line.size() > kTypedLineLimit)
    return Outcome::Beep;
  afterSeveral_ = completion.kind == Completion::Kind::Several;
  if (completion.line != text_ || completion.cursor != cursor_) {
    text_ = std::move(completion.line);
    cursor_ = completion.cursor;
    return Outcome::Edited;
  }
  if (!listing) return Outcome::Beep;
  listing_ = std::move(completion.choices);
  return Outcome::Listed;
}

Outcome LineEditor::backspace(const Big5Text&) {
  if (cursor_ > 0) {
    std::size_t start = previousStart(cursor_);
    text_.erase(start, cursor_ - start);
    cursor_ = start;
  }
  return Outcome::Edited;
}

Outcome LineEditor::deleteCharacter(const Big5Text&) {
  if (cursor_ < text_.size()) text_.erase(cursor_, characterLengthAt(text_, cursor_));
  return Outcome::Edited;
}

Outcome LineEditor::toggleInsert(const Big5Text&) {
  inserting_ = !inserting_;
  return Outcome::Edited;
}

Outcome LineEditor::eraseLine(const Big5Text&) {
  text_.clear();
  cursor_ = 0;
  return Outcome::Edited;
}

Outcome LineEditor::eraseToEnd(const Big5Text&) {
  text_.erase(cursor_);
  return Outcome::Edited;
}

Outcome LineEditor::home(const Big5Text&) {
  cursor_ = 0;
  return Outcome::Edited;
}

Outcome LineEditor::end(const Big5Text&) {
  cursor_ = text_.size();
  return Outcome::Edited;
}

Outcome LineEditor::left(const Big5Text&) {
  if (cursor_ > 0) cursor_ = previousStart(cursor_);
  return Outcome::Edited;
}

Outcome LineEditor::right(const Big5Text&) {
  if (cursor_ < text_.size()) cursor_ += characterLengthAt(text_, cursor_);
  return Outcome::Edited;
}

Outcome LineEditor::moveWordLeft(const Big5Text&) {
  cursor_ = wordLeft();
  return Outcome::Edited;
}

Outcome LineEditor::moveWordRight(const Big5Text&) {
  cursor_ = wordRight();
  return Outcome::Edited;
}

Outcome LineEditor::earlierLine(const Big5Text&) {
  return shown_ > 0 && walkTo(shown_ - 1) ? Outcome::Edited : Outcome::Beep;
}

Outcome LineEditor::laterLine(const Big5Text&) {
  return walkTo(shown_ + 1) ? Outcome::Edited : Outcome::Beep;
}

Outcome LineEditor::accept(const Big5Text&) { return Outcome::Accepted; }
Outcome LineEditor::breakRun(const Big5Text&) { return Outcome::Broken; }
Outcome LineEditor::ignore(const Big5Text&) { return Outcome::Edited; }
Outcome LineEditor::beep(const Big5Text&) { return Outcome::Beep; }

// What an action does, whether it acts on a terminal that cannot move its cursor over the line
// (there only the keys that change the line at its end do), and whether it leaves insert mode as
// it is (every other action switches it off).
struct LineEditor::ActionRule {
  Required<KeyAction> action;
  Required<Outcome (LineEditor::*)(const Big5Text& character)> perform;
  Required<bool> actsAtEnd;
  Required<bool> keepsInsert;
};

const LineEditor::ActionRule& LineEditor::ruleOf(KeyAction action) {
  using A = KeyAction;
  using E = LineEditor;
  // One row per action, in the order of KeyAction.
  static constexpr ActionRule kRules[] = {
      {A::Character, &E::typeCharacter, true, true},
      {A::Enter, &E::accept, true, false},
      {A::Backspace, &E::backspace, true, true},
      {A::Delete, &E::deleteCharacter, false, true},
      {A::EraseLine, &E::eraseLine, true, false},
      {A::EraseToEnd, &E::eraseToEnd, false, false},
      {A::Home, &E::home, false, false},
      {A::End, &E::end, false, false},
      {A::Left, &E::left, false, false},
      {A::Right, &E::right, false, false},
      {A::WordLeft, &E::moveWordLeft, false, false},
      {A::WordRight, &E::moveWordRight, false, false},
      {A::EarlierLine, &E::earlierLine, true, false},
      {A::LaterLine, &E::laterLine, true, false},
      {A::ToggleInsert, &E::toggleInsert, false, true},
      {A::Tab, &E::complete, true, true},
      {A::Break, &E::breakRun, true, true},
      {A::Ignore, &E::ignore, true, true},
      {A::Beep, &E::beep, false, true},
  };
  static_assert(std::size(kRules) == kKeyActionCount, "one rule for each action");
  static_assert(
      [] {
        for (std::size_t i = 0; i < std::size(kRules); ++i)
          if (kRules[i].action.value != static_cast<KeyAction>(i)) return false;
        return true;
      }(),
      "the rules in the order of the actions");
  return kRules[static_cast<std::size_t>(action)];
}

// A key that beeps or is refused leaves insert mode as it was.
Outcome LineEditor::apply(const Edit& edit) {
  const ActionRule& rule = ruleOf(edit.action);
  if (edit.action != KeyAction::Tab) afterSeveral_ = false;
  if (atEndOnly_ && !rule.actsAtEnd.value) return Outcome::Beep;
  Outcome outcome = (this->*rule.perform.value)(edit.character);
  if (outcome == Outcome::Beep || outcome == Outcome::Full) return outcome;
  if (!rule.keepsInsert.value) inserting_ = false;
  return outcome;
}

}  // namespace vx
