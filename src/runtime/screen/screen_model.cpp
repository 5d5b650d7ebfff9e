#include "runtime/screen/screen_model.h"

#include "runtime/print_zone.h"
#include "state/big5_text.h"

namespace vx {

namespace {
constexpr int kTabWidth = 8;
}  // namespace

void ScreenModel::putCharacter(std::string& out, std::string_view bytes, int width) {
  if (column_ + width > kScreenWidth) out += lineBreak();
  out += bytes;
  column_ += width;
}

std::string ScreenModel::layOut(std::string_view text, bool controlsAct) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (isLeadByte(byte)) {
      // A lead byte with nothing after it in this item is shown on its own.
      putCharacter(out, text.substr(i, i + 1 < text.size() ? 2 : 1), i + 1 < text.size() ? 2 : 1);
      ++i;
      continue;
    }
    if (byte >= 0x20 || !controlsAct) {
      putCharacter(out, text.substr(i, 1), 1);
      continue;
    }
    switch (byte) {
      case 7:
        out += '\a';
        break;
      case 8:
        if (column_ > 0) {
          --column_;
          out += '\b';
        }
        break;
      case 9:
        if (column_ == kScreenWidth) out += lineBreak();
        for (int blanks = kTabWidth - column_ % kTabWidth; blanks > 0; --blanks)
          putCharacter(out, " ", 1);
        break;
      case 10:
      case 13:
        out += lineBreak();
        break;
      case 11:
      case 12:
        column_ = 0;
        out += static_cast<char>(byte);
        break;
      case 28:
        if (column_ < kScreenWidth - 1) ++column_;
        out += static_cast<char>(byte);
        break;
      case 29:
        if (column_ > 0) --column_;
        out += static_cast<char>(byte);
        break;
      case 30:
      case 31:
        out += static_cast<char>(byte);
        break;
      default:
        putCharacter(out, text.substr(i, 1), 1);
        break;
    }
  }
  return out;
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
  if (column_ + blanks + kZoneWidth > kScreenWidth) return lineBreak();
  column_ += blanks;
  return std::string(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace vx
