/*
 * Turns text into screen bytes while tracking the cursor column, but sends nothing itself. Callers
 * must write the returned bytes in call order, unless the terminal already drew the text, or the
 * column drifts from the real cursor. Characters pass through placeCharacter, which may wrap
 * first, while controls adjust the column in putControl.
 */
#include "runtime/screen/screen_model.h"

#include "runtime/print_zone.h"
#include "state/big5_text.h"

namespace vx {

namespace {
constexpr int kTabWidth = 8;
}  // namespace

std::string ScreenModel::placeCharacter(int width) {
  // At column 79 a two-byte character would reach 81, so the break comes first and the column
  // becomes 2. A one-byte character just fills column 80.
  std::string before = column_ + width > kScreenWidth ? lineBreak() : std::string();
  column_ += width;
  return before;
}

void ScreenModel::putCharacter(std::string& out, std::string_view bytes, int width) {
  out += placeCharacter(width);
  out += bytes;
}

std::string ScreenModel::layOut(std::string_view text, bool controlsAct) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (isLeadByte(byte)) {
      // A lead byte with nothing after it in this item is shown on its own.
      std::size_t length = characterLengthAt(text, i);
      putCharacter(out, text.substr(i, length), static_cast<int>(length));
      i += length - 1;
      continue;
    }
    if (byte >= 0x20 || !controlsAct) {
      putCharacter(out, text.substr(i, 1), 1);
    } else if (byte == '\t') {
      if (column_ == kScreenWidth) out += lineBreak();
      // The count is fixed before the column moves: from column 10, 8 - 2 gives six blanks, ending
      // at 16.
      for (int blanks = kTabWidth - column_ % kTabWidth; blanks > 0; --blanks)
        putCharacter(out, " ", 1);
    } else if (byte == '\r') {
      out += lineBreak();
    } else if (auto control = screenControlOf(byte)) {
      putControl(out, *control);
    } else {
      putCharacter(out, text.substr(i, 1), 1);
    }
  }
  return out;
}

void ScreenModel::putControl(std::string& out, ScreenControl control) {
  switch (control) {
    case ScreenControl::BackAndBlank:
      if (column_ == 0) return;  // nothing to take back at the left edge
      --column_;
      break;
    case ScreenControl::LineBreak:
      out += lineBreak();
      return;
    case ScreenControl::Home:
    case ScreenControl::Clear:
      column_ = 0;
      break;
    case ScreenControl::Right:
      // The model stops at 79, yet the control byte is still sent.
      if (column_ < kScreenWidth - 1) ++column_;
      break;
    case ScreenControl::Left:
      if (column_ > 0) --column_;
      break;
    case ScreenControl::Beep:
    case ScreenControl::Up:
    case ScreenControl::Down:
      break;
  }
  out += byteOf(control);
}

std::string ScreenModel::startItem() {
  return column_ >= kScreenWidth ? lineBreak() : std::string();
}

std::string ScreenModel::lineBreak() {
  column_ = 0;
  return "\n";
}

std::string ScreenModel::nextZone() {
  int blanks = kZoneWidth - column_ % kZoneWidth;
  // A zone must fit whole: column 55 pads to 56, but column 56 would pad to 70, and 70 + 14
  // exceeds 80, so the line breaks.
  if (column_ + blanks + kZoneWidth > kScreenWidth) return lineBreak();
  column_ += blanks;
  return std::string(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace vx
