/*
 * Applies one decoded key at a time to a line of Big5 text and reports whether it was edited,
 * refused with a beep, accepted or broken off. `apply` picks the action and leaves typing, word
 * moves and walking the earlier lines to the helpers. They share `text_` and `cursor_`, a byte
 * offset, so every move goes by whole characters to stay off the second byte of a pair. Accepting
 * a line leaves its text in place to be read.
 */
#include "platform/terminal/line_editor.h"

namespace vx {

namespace {
constexpr std::size_t kTabWidth = 8;

bool isAsciiLetterOrDigit(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

bool actsAtEnd(KeyAction action) {
  switch (action) {
    case KeyAction::Character:
    case KeyAction::Tab:
    case KeyAction::Backspace:
    case KeyAction::EraseLine:
    case KeyAction::Enter:
    case KeyAction::Break:
    case KeyAction::Ignore:
    case KeyAction::EarlierLine:
    case KeyAction::LaterLine:
      return true;
    default:
      return false;
  }
}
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

bool LineEditor::typeTab() {
  // At least one blank is typed: from 3 five, from 8 eight. Blanks typed before the limit is hit
  // stay.
  do {
    if (!type(" "_ascii)) return false;
  } while (cursor_ % kTabWidth != 0);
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

LineEditor::Outcome LineEditor::apply(const Key& key) {
  // Refused here, a key changes nothing, so the cursor stays at the end and insert mode off.
  if (atEndOnly_ && !actsAtEnd(key.action)) return Outcome::Beep;
  bool keepsInsert = false;
  Outcome outcome = Outcome::Edited;
  switch (key.action) {
    case KeyAction::Character:
      if (!type(key.character)) outcome = Outcome::Beep;
      keepsInsert = true;
      break;
    case KeyAction::Tab:
      if (!typeTab()) outcome = Outcome::Beep;
      keepsInsert = true;
      break;
    case KeyAction::Backspace:
      if (cursor_ > 0) {
        std::size_t start = previousStart(cursor_);
        text_.erase(start, cursor_ - start);
        cursor_ = start;
      }
      keepsInsert = true;
      break;
    case KeyAction::Delete:
      if (cursor_ < text_.size()) text_.erase(cursor_, characterLengthAt(text_, cursor_));
      keepsInsert = true;
      break;
    case KeyAction::ToggleInsert:
      inserting_ = !inserting_;
      keepsInsert = true;
      break;
    case KeyAction::EraseLine:
      text_.clear();
      cursor_ = 0;
      break;
    case KeyAction::EraseToEnd:
      text_.erase(cursor_);
      break;
    case KeyAction::Home:
      cursor_ = 0;
      break;
    case KeyAction::End:
      cursor_ = text_.size();
      break;
    case KeyAction::Left:
      if (cursor_ > 0) cursor_ = previousStart(cursor_);
      break;
    case KeyAction::Right:
      if (cursor_ < text_.size()) cursor_ += characterLengthAt(text_, cursor_);
      break;
    case KeyAction::WordLeft:
      cursor_ = wordLeft();
      break;
    case KeyAction::WordRight:
      cursor_ = wordRight();
      break;
    case KeyAction::EarlierLine:
      // `shown_` is unsigned, so 0 is caught before the subtraction can wrap.
      if (shown_ == 0 || !walkTo(shown_ - 1)) return Outcome::Beep;
      break;
    case KeyAction::LaterLine:
      if (!walkTo(shown_ + 1)) return Outcome::Beep;
      break;
    case KeyAction::Enter:
      outcome = Outcome::Accepted;
      break;
    case KeyAction::Break:
      return Outcome::Broken;
    case KeyAction::Ignore:
      return Outcome::Edited;
    case KeyAction::Beep:
      return Outcome::Beep;
  }
  // Moving, erasing the line or its end, walking and Enter end insert mode; the early returns
  // above leave it alone.
  if (!keepsInsert) inserting_ = false;
  return outcome;
}

}  // namespace vx
