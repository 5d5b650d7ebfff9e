#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace vx {

namespace {

using A = KeyAction;

constexpr unsigned char kEsc = 0x1B;
// A local terminal writes a whole sequence at once; over a network link its bytes can come apart.
constexpr std::chrono::milliseconds kDefaultSequenceWait{100};
constexpr long kLongestSequenceWait = 10000;
// The rest of a character split across reads is already on its way.
constexpr std::chrono::milliseconds kCharacterWait{250};

constexpr unsigned char ctrl(char key) { return static_cast<unsigned char>(key & 0x1F); }

struct ControlKey {
  unsigned char byte;
  KeyAction action;
};

// The editor's control keys; any other control byte beeps. A Character key enters its byte,
// which the console shows as its picture.
constexpr ControlKey kControlKeys[] = {
    {ctrl('A'), A::Character},    {ctrl('B'), A::WordLeft},   {ctrl('C'), A::Break},
    {ctrl('D'), A::Character},    {ctrl('E'), A::EraseToEnd}, {ctrl('F'), A::WordRight},
    {ctrl('H'), A::Backspace},    {ctrl('I'), A::Tab},        {ctrl('J'), A::Ignore},
    {ctrl('K'), A::Home},         {ctrl('M'), A::Enter},      {ctrl('N'), A::End},
    {ctrl('O'), A::Character},    {ctrl('P'), A::Character},  {ctrl('Q'), A::Character},
    {ctrl('R'), A::ToggleInsert}, {ctrl('S'), A::Character},  {ctrl('T'), A::Ignore},
    {ctrl('U'), A::EraseLine},    {ctrl('V'), A::Character},  {ctrl('W'), A::Character},
    {ctrl('X'), A::Character},    {ctrl('Y'), A::Character},  {ctrl('Z'), A::Character},
    {ctrl('\\'), A::Right},       {ctrl(']'), A::Left},       {0x7F, A::Delete},
};

struct SequenceKey {
  int code;  // the final byte, or the number of an "ESC [ number ~" key
  KeyAction plain;
  KeyAction withCtrl;
};

// The final bytes that "ESC [" and "ESC O" share. Up, Down, Shift+Tab, keypad 5 and the others
// missing from the tables beep.
constexpr SequenceKey kCursorKeys[] = {
    {'C', A::Right, A::WordRight}, {'D', A::Left, A::WordLeft},
    {'H', A::Home, A::Beep},       {'F', A::End, A::EraseToEnd},
    {'P', A::Ignore, A::Ignore},   {'Q', A::Ignore, A::Ignore},  // F1, F2
    {'R', A::Ignore, A::Ignore},   {'S', A::Ignore, A::Ignore},  // F3, F4
};

// rxvt's Shift+Right and Shift+Left.
constexpr SequenceKey kCsiKeys[] = {{'c', A::Right, A::Right}, {'d', A::Left, A::Left}};

// Without parameters: rxvt's Ctrl+Right and Ctrl+Left, PuTTY's and old tmux's Ctrl+Right and
// Ctrl+Left with the cursor keys in normal mode (the mode the keyboard is taken in, where plain
// arrows come as "ESC [ C" and "ESC [ D"), and the keypad's Enter.
constexpr SequenceKey kSs3Keys[] = {
    {'c', A::WordRight, A::WordRight}, {'d', A::WordLeft, A::WordLeft},
    {'C', A::WordRight, A::WordRight}, {'D', A::WordLeft, A::WordLeft},
    {'M', A::Enter, A::Enter},
};

struct WholeSequence {
  std::string_view body;  // what follows "ESC ["
  KeyAction action;
};

// Keys whose whole sequence says what they are: st's Delete, Insert and Ctrl+End with its keypad
// in normal mode, and the Insert of the ANSI and SCO consoles.
constexpr WholeSequence kWholeCsiKeys[] = {
    {"P", A::Delete},       {"4h", A::ToggleInsert}, {"J", A::EraseToEnd},
    {"@", A::ToggleInsert}, {"L", A::ToggleInsert},
};

// A mouse report of the oldest form: "ESC [ M" and three bytes of any value.
constexpr std::string_view kMouseReport = "M";
constexpr std::size_t kMouseReportLength = 6;

// The brackets around pasted text (200, 201) are ignored: the text itself comes as typed.
constexpr SequenceKey kNumberedKeys[] = {
    {1, A::Home, A::Beep},         {4, A::End, A::EraseToEnd},  // the Linux console, screen, tmux
    {7, A::Home, A::Beep},         {8, A::End, A::EraseToEnd},  // rxvt
    {2, A::ToggleInsert, A::Beep}, {3, A::Delete, A::Beep},     // Ins, Del
    {11, A::Ignore, A::Ignore},    {12, A::Ignore, A::Ignore},  // F1, F2
    {13, A::Ignore, A::Ignore},    {14, A::Ignore, A::Ignore},  // F3, F4
    {15, A::Ignore, A::Ignore},    {17, A::Ignore, A::Ignore},  // F5, F6
    {18, A::Ignore, A::Ignore},    {19, A::Ignore, A::Ignore},  // F7, F8
    {20, A::Ignore, A::Ignore},    {21, A::Ignore, A::Ignore},  // F9, F10
    {200, A::Ignore, A::Ignore},   {201, A::Ignore, A::Ignore},
};

KeyAction actionOf(std::initializer_list<std::span<const SequenceKey>> tables, int code,
                   bool withCtrl) {
  for (std::span<const SequenceKey> table : tables) {
    auto row = std::ranges::find(table, code, &SequenceKey::code);
    if (row != table.end()) return withCtrl ? row->withCtrl : row->plain;
  }
  return A::Beep;
}

Key act(KeyAction action) { return {action, {}}; }

// Nothing for the private forms ("?1").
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

// A modifier parameter is 1 plus shift 1, alt 2 and ctrl 4.
bool holdsCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

KeyAction csiAction(std::string_view parameters, char final) {
  auto numbers = numbersOf(parameters);
  if (!numbers) return A::Beep;
  int number = (*numbers)[0];
  bool withCtrl = holdsCtrl(numbers->size() > 1 ? (*numbers)[1] : 1);
  switch (final) {
    case '~':
      return actionOf({kNumberedKeys}, number, withCtrl);
    case '^':  // rxvt ends the numbered keys with "^" for Ctrl, "$" for Shift, "@" for both
    case '@':
      return actionOf({kNumberedKeys}, number, true);
    case '$':
      return actionOf({kNumberedKeys}, number, false);
    default:
      // Some terminals give the modifier alone: "ESC [ 5 D" for Ctrl+Left.
      return actionOf({kCsiKeys, kCursorKeys}, final, withCtrl || holdsCtrl(number));
  }
}

KeyAction ss3Action(std::string_view parameters, char final) {
  auto numbers = numbersOf(parameters);
  if (!numbers) return A::Beep;
  if (parameters.empty()) return actionOf({kSs3Keys, kCursorKeys}, final, false);
  // Old xterms send "ESC O 5 D" for Ctrl+Left.
  return actionOf({kCursorKeys}, final, holdsCtrl(numbers->back()));
}

std::optional<KeyAction> wholeCsiAction(std::string_view body) {
  auto row = std::ranges::find(kWholeCsiKeys, body, &WholeSequence::body);
  if (row == std::end(kWholeCsiKeys)) return std::nullopt;
  return row->action;
}

// The 0-based column of a cursor position report's "row;column"; both numbers must be there.
std::optional<int> reportedColumnOf(std::string_view parameters) {
  auto numbers = numbersOf(parameters);
  if (!numbers || numbers->size() != 2 || parameters.front() == ';' || parameters.back() == ';')
    return std::nullopt;
  return (*numbers)[1] - 1;
}

}  // namespace

std::chrono::milliseconds sequenceWaitFrom(const char* escDelay) {
  if (!escDelay || !*escDelay) return kDefaultSequenceWait;
  char* end = nullptr;
  errno = 0;
  long milliseconds = std::strtol(escDelay, &end, 10);
  if (errno != 0 || *end != '\0' || milliseconds < 0 || milliseconds > kLongestSequenceWait)
    return kDefaultSequenceWait;
  return std::chrono::milliseconds(milliseconds);
}

KeyDecoder::KeyDecoder(Charset& charset, unsigned char eraseByte,
                       std::chrono::milliseconds sequenceWait)
    : charset_(charset), eraseByte_(eraseByte), sequenceWait_(sequenceWait) {}

void KeyDecoder::feed(std::string_view bytes) {
  bytes_ += bytes;
  complete_ = false;
}

void KeyDecoder::clear() {
  bytes_.clear();
  ahead_.clear();
  complete_ = false;
}

std::optional<std::chrono::milliseconds> KeyDecoder::waitForRest() const {
  if (bytes_.empty() || complete_) return std::nullopt;
  return static_cast<unsigned char>(bytes_[0]) == kEsc ? sequenceWait_ : kCharacterWait;
}

void KeyDecoder::awaitCursorReport() {
  awaitingReport_ = true;
  reportedColumn_.reset();
}

std::optional<int> KeyDecoder::takeCursorReport() {
  while (awaitingReport_) {
    std::optional<Key> key = decodeKey();
    if (!key) break;
    ahead_.push_back(std::move(*key));
  }
  return std::exchange(reportedColumn_, std::nullopt);
}

void KeyDecoder::stopAwaitingCursorReport() {
  awaitingReport_ = false;
  reportedColumn_.reset();
}

std::optional<Key> KeyDecoder::next() {
  if (ahead_.empty()) return decodeKey();
  Key key = std::move(ahead_.front());
  ahead_.pop_front();
  return key;
}

std::optional<Key> KeyDecoder::decodeKey() {
  while (!bytes_.empty()) {
    auto first = static_cast<unsigned char>(bytes_[0]);
    Decoded decoded = first == kEsc                   ? decodeEscape()
                      : first < 0x20 || first == 0x7F ? decodeControl(first)
                                                      : decodeCharacter();
    if (decoded.length == 0) {
      if (!complete_) return std::nullopt;
      // Nothing more came: the Esc key on its own, or one key whose sequence was cut short (Alt+[
      // says "ESC [" and no more).
      decoded =
          bytes_.size() == 1 ? Decoded{1, act(A::EraseLine)} : Decoded{bytes_.size(), act(A::Beep)};
    }
    bytes_.erase(0, decoded.length);
    if (bytes_.empty()) complete_ = false;
    if (!decoded.reportedColumn) return decoded.key;
    reportedColumn_ = decoded.reportedColumn;
    awaitingReport_ = false;
  }
  return std::nullopt;
}

KeyDecoder::Decoded KeyDecoder::decodeEscape() {
  std::size_t size = bytes_.size();
  if (size < 2) return {};
  char introducer = bytes_[1];
  if (introducer == static_cast<char>(kEsc)) return {1, act(A::EraseLine)};
  if (introducer != '[' && introducer != 'O') return decodeAltKey();
  bool csi = introducer == '[';
  if (csi && size > 2 && bytes_[2] == '[') {  // the Linux console's F1 to F5
    if (size < 4) return {};
    bool functionKey = bytes_[3] >= 'A' && bytes_[3] <= 'E';
    return {4, act(functionKey ? A::Ignore : A::Beep)};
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
  if (!isFinal) return {i, act(A::Beep)};
  std::string_view parameters = std::string_view(bytes_).substr(2, parametersEnd - 2);
  if (csi) {
    std::string_view body = std::string_view(bytes_).substr(2, i - 1);
    if (body == kMouseReport)
      return size < kMouseReportLength ? Decoded{} : Decoded{kMouseReportLength, act(A::Ignore)};
    if (auto action = wholeCsiAction(body)) return {i + 1, act(*action)};
    if (final == 'R' && awaitingReport_ && i == parametersEnd)
      if (auto column = reportedColumnOf(parameters)) return {i + 1, {}, column};
  }
  return {i + 1, act(csi ? csiAction(parameters, final) : ss3Action(parameters, final))};
}

// Alt held with a key makes the terminal send Esc and the key's own bytes at once: a key
// without a character, as is the Linux console's Shift+Tab ("ESC TAB").
KeyDecoder::Decoded KeyDecoder::decodeAltKey() {
  std::string_view key = std::string_view(bytes_).substr(1);
  if (static_cast<unsigned char>(key[0]) < 0x80) return {2, act(A::Beep)};
  int length = charset_.characterLength(key);
  if (length == 0) return {};
  return {1 + static_cast<std::size_t>(std::max(length, 1)), act(A::Beep)};
}

KeyDecoder::Decoded KeyDecoder::decodeControl(unsigned char byte) const {
  if (eraseByte_ != 0 && byte == eraseByte_) return {1, act(A::Backspace)};
  auto row = std::ranges::find(kControlKeys, byte, &ControlKey::byte);
  if (row == std::end(kControlKeys)) return {1, act(A::Beep)};
  if (row->action == A::Character) return {1, {A::Character, Big5Text(1, static_cast<char>(byte))}};
  return {1, act(row->action)};
}

KeyDecoder::Decoded KeyDecoder::decodeCharacter() {
  if (static_cast<unsigned char>(bytes_[0]) < 0x80)
    return {1, {A::Character, Big5Text(bytes_.substr(0, 1))}};
  int length = charset_.characterLength(bytes_);
  if (length == 0 && !complete_) return {};
  // A byte that begins no character, or one whose character never came whole, is carried alone.
  auto size = length > 0 ? static_cast<std::size_t>(length) : 1;
  int refused = 0;
  Big5Text big5 = charset_.toBig5(std::string_view(bytes_).substr(0, size), &refused);
  if (refused > 0 || big5.empty()) return {size, act(A::Beep)};
  return {size, {A::Character, big5}};
}

}  // namespace vx
