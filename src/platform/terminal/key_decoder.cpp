#include "platform/terminal/key_decoder.h"

#include <vector>

namespace vx {

namespace {

constexpr unsigned char kEsc = 0x1B;
// A terminal writes a whole sequence at once; a lone Esc has nothing behind it for a while.
constexpr std::chrono::milliseconds kSequenceWait{30};
// The rest of a character split across reads is already on its way.
constexpr std::chrono::milliseconds kCharacterWait{250};

Key act(KeyAction action) { return {action, {}}; }

// The numbers of a sequence's parameter bytes ("1;5"); nothing for private forms ("?1").
std::optional<std::vector<int>> numbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 9999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// Whether a modifier parameter (1 + shift 1, alt 2, ctrl 4) holds Ctrl.
bool holdsCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

Key cursorKey(char final, bool ctrl) {
  switch (final) {
    case 'C':
      return act(ctrl ? KeyAction::WordRight : KeyAction::Right);
    case 'D':
      return act(ctrl ? KeyAction::WordLeft : KeyAction::Left);
    case 'H':
      return act(ctrl ? KeyAction::Beep : KeyAction::Home);
    case 'F':
      return act(ctrl ? KeyAction::EraseToEnd : KeyAction::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return act(KeyAction::Ignore);  // F1 to F4
    default:
      return act(KeyAction::Beep);  // Up, Down, Shift+Tab, keypad 5 ...
  }
}

// The "ESC [ number ~" keys; rxvt ends them with "^" for Ctrl, "$" for Shift, "@" for both.
Key numberedKey(int number, bool ctrl) {
  switch (number) {
    case 1:  // Home on the Linux console, screen and tmux
    case 7:  // Home on rxvt
      return act(ctrl ? KeyAction::Beep : KeyAction::Home);
    case 4:
    case 8:
      return act(ctrl ? KeyAction::EraseToEnd : KeyAction::End);
    case 2:
      return act(ctrl ? KeyAction::Beep : KeyAction::ToggleInsert);
    case 3:
      return act(ctrl ? KeyAction::Beep : KeyAction::Delete);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:  // F1 to F10
    case 200:
    case 201:  // the brackets around pasted text: the text itself comes as typed
      return act(KeyAction::Ignore);
    default:
      return act(KeyAction::Beep);
  }
}

Key csiKey(std::string_view parameters, char final) {
  auto numbers = numbersOf(parameters);
  if (!numbers) return act(KeyAction::Beep);
  int number = (*numbers)[0];
  int modifier = numbers->size() > 1 ? (*numbers)[1] : 1;
  switch (final) {
    case '~':
      return numberedKey(number, holdsCtrl(modifier));
    case '^':
    case '@':
      return numberedKey(number, true);
    case '$':
      return numberedKey(number, false);
    case 'c':  // rxvt Shift+Right and Shift+Left
      return act(KeyAction::Right);
    case 'd':
      return act(KeyAction::Left);
    default:
      return cursorKey(final, holdsCtrl(modifier));
  }
}

Key ss3Key(std::string_view parameters, char final) {
  auto numbers = numbersOf(parameters);
  if (!numbers) return act(KeyAction::Beep);
  int modifier = numbers->back();  // old xterms send "ESC O 5 D" for Ctrl+Left
  switch (final) {
    case 'c':  // rxvt Ctrl+Right and Ctrl+Left
      return act(KeyAction::WordRight);
    case 'd':
      return act(KeyAction::WordLeft);
    case 'M':  // keypad Enter
      return act(KeyAction::Enter);
    default:
      return cursorKey(final, holdsCtrl(modifier));
  }
}

}  // namespace

KeyDecoder::KeyDecoder(Charset& charset, unsigned char eraseByte)
    : charset_(charset), eraseByte_(eraseByte) {}

void KeyDecoder::feed(std::string_view bytes) {
  bytes_ += bytes;
  complete_ = false;
}

void KeyDecoder::clear() {
  bytes_.clear();
  complete_ = false;
}

std::optional<std::chrono::milliseconds> KeyDecoder::waitForRest() const {
  if (bytes_.empty() || complete_) return std::nullopt;
  return static_cast<unsigned char>(bytes_[0]) == kEsc ? kSequenceWait : kCharacterWait;
}

std::optional<Key> KeyDecoder::next() {
  if (bytes_.empty()) return std::nullopt;
  auto first = static_cast<unsigned char>(bytes_[0]);
  Decoded decoded = first == kEsc                   ? decodeEscape()
                    : first < 0x20 || first == 0x7F ? decodeControl(first)
                                                    : decodeCharacter();
  if (decoded.length == 0) {
    if (!complete_) return std::nullopt;
    // The sequence was never finished: the Esc key on its own, or a broken character.
    decoded = first == kEsc ? Decoded{1, act(KeyAction::EraseLine)}
                            : Decoded{bytes_.size(), act(KeyAction::Beep)};
  }
  bytes_.erase(0, decoded.length);
  if (bytes_.empty()) complete_ = false;
  return decoded.key;
}

KeyDecoder::Decoded KeyDecoder::decodeEscape() const {
  std::size_t size = bytes_.size();
  if (size < 2) return {};
  char introducer = bytes_[1];
  if (introducer != '[' && introducer != 'O') return {1, act(KeyAction::EraseLine)};
  bool csi = introducer == '[';
  if (csi && size > 2 && bytes_[2] == '[') {  // the Linux console's F1 to F5
    if (size < 4) return {};
    bool functionKey = bytes_[3] >= 'A' && bytes_[3] <= 'E';
    return {4, act(functionKey ? KeyAction::Ignore : KeyAction::Beep)};
  }
  std::size_t i = 2;
  while (i < size && bytes_[i] >= 0x30 && bytes_[i] <= 0x3F) ++i;
  std::size_t parametersEnd = i;
  if (i < size && !(csi && bytes_[i] == '$'))
    while (i < size && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F) ++i;
  if (i == size) return {};
  char final = bytes_[i];
  bool isFinal = (final >= 0x40 && final <= 0x7E) || (csi && final == '$');
  // A broken sequence is dropped up to the byte that broke it.
  if (!isFinal) return {i, act(KeyAction::Beep)};
  std::string_view parameters = std::string_view(bytes_).substr(2, parametersEnd - 2);
  return {i + 1, csi ? csiKey(parameters, final) : ss3Key(parameters, final)};
}

KeyDecoder::Decoded KeyDecoder::decodeControl(unsigned char byte) const {
  if (eraseByte_ != 0 && byte == eraseByte_) return {1, act(KeyAction::Backspace)};
  switch (byte) {
    case 0x01:
    case 0x04:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x13:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1A:
      return {1, {KeyAction::Character, Big5Text(1, static_cast<char>(byte))}};
    case 0x02:
      return {1, act(KeyAction::WordLeft)};
    case 0x03:
      return {1, act(KeyAction::Break)};
    case 0x05:
      return {1, act(KeyAction::EraseToEnd)};
    case 0x06:
      return {1, act(KeyAction::WordRight)};
    case 0x08:
      return {1, act(KeyAction::Backspace)};
    case 0x09:
      return {1, act(KeyAction::Tab)};
    case 0x0A:
    case 0x14:
      return {1, act(KeyAction::Ignore)};
    case 0x0B:
      return {1, act(KeyAction::Home)};
    case 0x0D:
      return {1, act(KeyAction::Enter)};
    case 0x0E:
      return {1, act(KeyAction::End)};
    case 0x12:
      return {1, act(KeyAction::ToggleInsert)};
    case 0x15:
      return {1, act(KeyAction::EraseLine)};
    case 0x1C:
      return {1, act(KeyAction::Right)};
    case 0x1D:
      return {1, act(KeyAction::Left)};
    case 0x7F:
      return {1, act(KeyAction::Delete)};
    default:
      return {1, act(KeyAction::Beep)};
  }
}

KeyDecoder::Decoded KeyDecoder::decodeCharacter() {
  if (static_cast<unsigned char>(bytes_[0]) < 0x80)
    return {1, {KeyAction::Character, bytes_.substr(0, 1)}};
  int length = charset_.characterLength(bytes_);
  if (length == 0) return {};
  if (length < 0) return {1, act(KeyAction::Beep)};
  auto size = static_cast<std::size_t>(length);
  int refused = 0;
  Big5Text big5 = charset_.toBig5(std::string_view(bytes_).substr(0, size), &refused);
  if (refused > 0 || big5.empty()) return {size, act(KeyAction::Beep)};
  return {size, {KeyAction::Character, big5}};
}

}  // namespace vx
