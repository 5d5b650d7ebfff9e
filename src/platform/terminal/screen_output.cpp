#include "platform/terminal/screen_output.h"

#include <algorithm>

#include "host/terminal_device.h"
#include "state/big5_text.h"
#include "state/big5_unicode.h"

namespace vx {

namespace {

// The pictures the console shows for the bytes below 0x20 and for 0x7F.
constexpr const char* kPictures[33] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                       "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                       "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", "⌂"};

// The console's colours 0-7 in ANSI order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ScreenOutput::ScreenOutput(int fd, Charset& charset, bool isTerminal, bool colours)
    : fd_(fd), charset_(charset), isTerminal_(isTerminal), colours_(colours) {}

ScreenOutput::~ScreenOutput() { writePending(); }

void ScreenOutput::putReplacement(int columns) {
  std::string mark = charset_.fromUtf8("\uFFFD");
  pending_ += mark.empty() ? "?" : mark;
  if (columns == 2) pending_ += ' ';
}

// As putCharacter and putForeign draw it; the replacement mark takes one column.
int ScreenOutput::glyphColumns(std::string_view big5Character) {
  if (auto original = charset_.foreignCharacters()->originalOf(big5Character)) {
    int width = host::columnsOf(*original);
    if (width < 0 || charset_.fromUnicode(*original).empty()) return 1;
    return std::min(width, 2);
  }
  if (!charset_.shows(big5Character)) return 1;
  return big5Columns(static_cast<unsigned char>(big5Character[0]),
                     static_cast<unsigned char>(big5Character[1])) < 2
             ? 1
             : 2;
}

void ScreenOutput::putCharacter(std::string_view big5, int columns) {
  if (auto original = charset_.foreignCharacters()->originalOf(big5)) return putForeign(*original);
  if (!charset_.appendFromBig5(big5, pending_)) return putReplacement(columns);
  // As glyphColumns measures a character the charset shows.
  if (columns == 2 &&
      big5Columns(static_cast<unsigned char>(big5[0]), static_cast<unsigned char>(big5[1])) < 2)
    pending_ += ' ';
}

// The character as it came in, padded to the two columns of its code. A stray byte, a character
// the terminal's charset lacks and one the terminal would not draw show as the mark instead.
void ScreenOutput::putForeign(char32_t original) {
  int width = host::columnsOf(original);
  std::string shown = width >= 0 ? charset_.fromUnicode(original) : "";
  if (shown.empty()) return putReplacement(2);
  pending_ += shown;
  pending_.append(static_cast<std::size_t>(2 - std::min(width, 2)), ' ');
}

void ScreenOutput::putPicture(unsigned char byte) {
  std::string shown = charset_.fromUtf8(kPictures[byte == 0x7F ? 32 : byte]);
  pending_ += shown.empty() ? "?" : shown;
}

void ScreenOutput::write(std::string_view bytes) { put(bytes, true); }

void ScreenOutput::writeShown(std::string_view bytes) { put(bytes, false); }

void ScreenOutput::put(std::string_view bytes, bool controlsAct) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (isLeadByte(byte)) {
      if (characterLengthAt(bytes, i) == 2) {
        putCharacter(bytes.substr(i, 2), 2);
        ++i;
      } else {
        putReplacement(1);
      }
    } else if (byte >= 0x20 && byte < 0x7F) {
      pending_ += static_cast<char>(byte);
    } else if (byte >= 0x80) {
      putReplacement(1);
    } else if (auto control = screenControlOf(byte); control && controlsAct) {
      putControl(*control);
    } else {
      putPicture(byte);
    }
  }
}

// A file gets the controls that mean something in a file; the cursor moves only on a terminal.
void ScreenOutput::putControl(ScreenControl control) {
  switch (control) {
    case ScreenControl::Beep:
      pending_ += '\a';
      return;
    case ScreenControl::BackAndBlank:
      pending_ += "\b \b";
      return;
    case ScreenControl::LineBreak:
      pending_ += '\n';
      return;
    case ScreenControl::Home:
      if (isTerminal_) pending_ += "\x1b[H";
      return;
    case ScreenControl::Clear:
      if (isTerminal_) pending_ += "\x1b[H\x1b[2J";
      return;
    case ScreenControl::Right:
      if (isTerminal_) pending_ += "\x1b[C";
      return;
    case ScreenControl::Left:
      if (isTerminal_) pending_ += "\x1b[D";
      return;
    case ScreenControl::Up:
      if (isTerminal_) pending_ += "\x1b[A";
      return;
    case ScreenControl::Down:
      if (isTerminal_) pending_ += "\x1b[B";
      return;
  }
}

void ScreenOutput::setColour(int colour) {
  colour_ = colour;
  restoreColour();
}

void ScreenOutput::restoreColour() {
  if (!colours_) return;
  if (colour_ == 7) return resetColour();
  int base = colour_ % 16;
  std::string code = "\x1b[0;" + std::to_string((base >= 8 ? 90 : 30) + kAnsiColour[base % 8]);
  if (colour_ >= 16) code += ";5";
  pending_ += code + "m";
  shownDefault_ = false;
}

void ScreenOutput::resetColour() {
  if (colours_ && !shownDefault_) pending_ += "\x1b[0m";
  shownDefault_ = true;
}

int ScreenOutput::writePending() {
  int error = lost_ ? 0 : host::writeAll(fd_, pending_);
  lost_ = lost_ || error != 0;
  pending_.clear();
  return error;
}

void ScreenOutput::flush() {
  if (int error = writePending()) throw ScreenLost{error};
}

}  // namespace vx
