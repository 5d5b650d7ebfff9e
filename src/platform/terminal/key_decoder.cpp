#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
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

struct KeySequence {
  std::string_view bytes;
  KeyAction action;
  // Held with Shift, Alt, Ctrl or Meta, the key sends the forms `addModifiedForms` builds from
  // its sequence, and acts as `withCtrl` when Ctrl is among them. Nothing: it has no such forms.
  std::optional<KeyAction> withCtrl = std::nullopt;
};

// Every key that has a sequence, as each terminal family sends it with the cursor keys and the
// keypad in normal mode, the mode the keyboard is taken in: there xterm's kcub1 "ESC O D" comes
// as "ESC [ D", and "ESC O D" is PuTTY's Ctrl+Left. Every other sequence beeps: Shift+Tab,
// keypad 5, F11 and the rest.
constexpr KeySequence kKeySequences[] = {
    // The cursor keys of them all; Home and End of xterm, VTE, st and the ANSI consoles.
    {"\x1b[C", A::Right, A::WordRight},
    {"\x1b[D", A::Left, A::WordLeft},
    {"\x1b[A", A::EarlierLine, A::Beep},
    {"\x1b[B", A::LaterLine, A::Beep},
    {"\x1b[H", A::Home, A::Beep},
    {"\x1b[F", A::End, A::EraseToEnd},
    // Home and End as xterm's terminfo entry gives them; F1 to F4.
    {"\x1bOH", A::Home},
    {"\x1bOF", A::End},
    {"\x1bOP", A::Ignore, A::Ignore},
    {"\x1bOQ", A::Ignore, A::Ignore},
    {"\x1bOR", A::Ignore, A::Ignore},
    {"\x1bOS", A::Ignore, A::Ignore},
    // PuTTY's and old tmux's Ctrl+Right and Ctrl+Left; rxvt's Ctrl+Right and Ctrl+Left, then
    // its Shift+Right, Shift+Left, Shift+Up and Shift+Down.
    {"\x1bOC", A::WordRight},
    {"\x1bOD", A::WordLeft},
    {"\x1bOc", A::WordRight},
    {"\x1bOd", A::WordLeft},
    {"\x1b[c", A::Right},
    {"\x1b[d", A::Left},
    {"\x1b[a", A::EarlierLine},
    {"\x1b[b", A::LaterLine},
    // The keypad's Enter.
    {"\x1bOM", A::Enter},
    // Home and End of the Linux console, screen, tmux and PuTTY, then of rxvt; Insert, Delete;
    // F1 to F4 of rxvt, F5 to F10 of them all.
    {"\x1b[1~", A::Home, A::Beep},
    {"\x1b[4~", A::End, A::EraseToEnd},
    {"\x1b[7~", A::Home, A::Beep},
    {"\x1b[8~", A::End, A::EraseToEnd},
    {"\x1b[2~", A::ToggleInsert, A::Beep},
    {"\x1b[3~", A::Delete, A::Beep},
    {"\x1b[11~", A::Ignore, A::Ignore},
    {"\x1b[12~", A::Ignore, A::Ignore},
    {"\x1b[13~", A::Ignore, A::Ignore},
    {"\x1b[14~", A::Ignore, A::Ignore},
    {"\x1b[15~", A::Ignore, A::Ignore},
    {"\x1b[17~", A::Ignore, A::Ignore},
    {"\x1b[18~", A::Ignore, A::Ignore},
    {"\x1b[19~", A::Ignore, A::Ignore},
    {"\x1b[20~", A::Ignore, A::Ignore},
    {"\x1b[21~", A::Ignore, A::Ignore},
    // st's Delete, Insert and Ctrl+End with its keypad in normal mode; the Insert of the ANSI and
    // SCO consoles.
    {"\x1b[P", A::Delete},
    {"\x1b[4h", A::ToggleInsert},
    {"\x1b[J", A::EraseToEnd},
    {"\x1b[@", A::ToggleInsert},
    {"\x1b[L", A::ToggleInsert},
    // F5 and F7 of the ANSI consoles; their F6 has the form of a cursor position report.
    {"\x1b[Q", A::Ignore},
    {"\x1b[S", A::Ignore},
    // The Linux console's F1 to F5.
    {"\x1b[[A", A::Ignore},
    {"\x1b[[B", A::Ignore},
    {"\x1b[[C", A::Ignore},
    {"\x1b[[D", A::Ignore},
    {"\x1b[[E", A::Ignore},
};

// The brackets a terminal puts around pasted text while its program asks for them.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// A mouse report of the oldest form: "ESC [ M" and three bytes of any value.
constexpr std::string_view kMouseReport = "\x1b[M";
constexpr std::size_t kMouseReportLength = 6;

using SequenceTable = std::map<std::string, KeyAction, std::less<>>;

// The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8.
constexpr int kFirstModifier = 1;
constexpr int kLastModifier = 16;
bool holdsCtrl(int modifier) { return ((modifier - 1) & 4) != 0; }

void addSequence(SequenceTable& table, std::string sequence, KeyAction action) {
  if (!table.emplace(sequence, action).second)
    throw std::logic_error("two keys of the table send " + sequence.substr(1));
}

// xterm's "ESC [ 1 ; m X" and "ESC [ N ; m ~", the modifier alone of xterm+pcc1, nsterm and the
// Heathkit ("ESC [ m X"), old xterms' "ESC O m X", mlterm's and old VTE's "ESC O 1 ; m X"; rxvt's
// numbered keys end in "^" for Ctrl, "$" for Shift and "@" for both.
void addModifiedForms(SequenceTable& table, const KeySequence& key) {
  std::string_view bytes = key.bytes;
  char final = bytes.back();
  std::string numbered(bytes.substr(0, bytes.size() - 1));
  for (int modifier = kFirstModifier; modifier <= kLastModifier; ++modifier) {
    KeyAction action = holdsCtrl(modifier) ? *key.withCtrl : key.action;
    std::string m = std::to_string(modifier);
    if (final == '~') {
      addSequence(table, numbered + ";" + m + "~", action);
    } else {
      addSequence(table, "\x1b[1;" + m + final, action);
      addSequence(table, "\x1b[" + m + final, action);
      addSequence(table, "\x1bO" + m + final, action);
      addSequence(table, "\x1bO1;" + m + final, action);
    }
  }
  if (final != '~') return;
  addSequence(table, numbered + "^", *key.withCtrl);
  addSequence(table, numbered + "@", *key.withCtrl);
  addSequence(table, numbered + "$", key.action);
}

const SequenceTable& sequenceTable() {
  static const SequenceTable table = [] {
    SequenceTable built;
    for (const KeySequence& key : kKeySequences) {
      addSequence(built, std::string(key.bytes), key.action);
      if (key.withCtrl) addModifiedForms(built, key);
    }
    return built;
  }();
  return table;
}

KeyAction actionOf(std::string_view sequence) {
  const SequenceTable& table = sequenceTable();
  auto row = table.find(sequence);
  return row == table.end() ? A::Beep : row->second;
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

// A cursor position report's "row;column", counted from 1; both numbers must be there.
std::optional<CursorPosition> reportedPositionOf(std::string_view parameters) {
  auto numbers = numbersOf(parameters);
  if (!numbers || numbers->size() != 2 || parameters.front() == ';' || parameters.back() == ';')
    return std::nullopt;
  return CursorPosition{(*numbers)[0] - 1, (*numbers)[1] - 1};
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
  pasting_ = false;
}

std::optional<std::chrono::milliseconds> KeyDecoder::waitForRest() const {
  if (bytes_.empty() || complete_) return std::nullopt;
  return static_cast<unsigned char>(bytes_[0]) == kEsc ? sequenceWait_ : kCharacterWait;
}

void KeyDecoder::awaitCursorReport() {
  awaitingReport_ = true;
  report_.reset();
}

std::optional<CursorPosition> KeyDecoder::takeCursorReport() {
  while (awaitingReport_) {
    std::optional<Key> key = decodeKey();
    if (!key) break;
    ahead_.push_back(std::move(*key));
  }
  return std::exchange(report_, std::nullopt);
}

void KeyDecoder::stopAwaitingCursorReport() {
  awaitingReport_ = false;
  report_.reset();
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
    bool afterPastedCr = std::exchange(afterPastedCr_, false);
    Decoded decoded = first == kEsc                   ? decodeEscape()
                      : first < 0x20 || first == 0x7F ? decodeControl(first, afterPastedCr)
                                                      : decodeCharacter();
    if (decoded.length == 0) {
      afterPastedCr_ = afterPastedCr;
      if (!complete_) return std::nullopt;
      // Nothing more came: the Esc key on its own, or one key whose sequence was cut short (Alt+[
      // says "ESC [" and no more).
      decoded =
          bytes_.size() == 1 ? Decoded{1, act(A::EraseLine)} : Decoded{bytes_.size(), act(A::Beep)};
    }
    bytes_.erase(0, decoded.length);
    if (bytes_.empty()) complete_ = false;
    if (decoded.key) return decoded.key;
  }
  return std::nullopt;
}

KeyDecoder::Decoded KeyDecoder::decodeEscape() {
  std::size_t size = bytes_.size();
  if (size < 2) return {};
  char introducer = bytes_[1];
  if (introducer == static_cast<char>(kEsc)) return {1, act(A::EraseLine)};
  if (introducer != '[' && introducer != 'O') return decodeAltKey();
  std::string_view bytes = bytes_;
  bool csi = introducer == '[';
  if (csi && size > 2 && bytes[2] == '[') {  // the Linux console's function keys
    if (size < 4) return {};
    return {4, act(actionOf(bytes.substr(0, 4)))};
  }
  std::size_t i = 2;
  while (i < size && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  std::size_t parametersEnd = i;
  // rxvt ends its numbered keys with Shift held in "$".
  if (i < size && !(csi && bytes[i] == '$'))
    while (i < size && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i == size) return {};
  char final = bytes[i];
  bool isFinal = (final >= 0x40 && final <= 0x7E) || (csi && final == '$');
  // A broken sequence is dropped up to the byte that broke it.
  if (!isFinal) return {i, act(A::Beep)};
  std::string_view sequence = bytes.substr(0, i + 1);
  if (sequence == kPasteStart || sequence == kPasteEnd) {
    pasting_ = sequence == kPasteStart;
    return {i + 1, std::nullopt};
  }
  if (sequence == kMouseReport)
    return size < kMouseReportLength ? Decoded{} : Decoded{kMouseReportLength, act(A::Ignore)};
  if (csi && final == 'R' && i == parametersEnd) {
    std::string_view parameters = bytes.substr(2, i - 2);
    if (awaitingReport_) {
      report_ = reportedPositionOf(parameters);
      awaitingReport_ = !report_;
      if (report_) return {i + 1, std::nullopt};
    }
    // A report that came too late, or F3 held with Shift, Alt or Ctrl: nothing to do.
    if (numbersOf(parameters)) return {i + 1, act(A::Ignore)};
  }
  return {i + 1, act(actionOf(sequence))};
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

KeyDecoder::Decoded KeyDecoder::decodeControl(unsigned char byte, bool afterPastedCr) {
  // A pasted line ends in CR, LF or both, and each end is Enter, as when the lines are typed.
  if (pasting_ && (byte == '\r' || byte == '\n')) {
    afterPastedCr_ = byte == '\r';
    if (byte == '\n' && afterPastedCr) return {1, std::nullopt};
    return {1, act(A::Enter)};
  }
  if (eraseByte_ != 0 && byte == eraseByte_) return {1, act(A::Backspace)};
  auto row = std::ranges::find(kControlKeys, byte, &ControlKey::byte);
  if (row == std::end(kControlKeys)) return {1, act(A::Beep)};
  if (row->action == A::Character)
    return {1, Key{A::Character, Big5Text(1, static_cast<char>(byte))}};
  return {1, act(row->action)};
}

KeyDecoder::Decoded KeyDecoder::decodeCharacter() {
  if (static_cast<unsigned char>(bytes_[0]) < 0x80)
    return {1, Key{A::Character, Big5Text(bytes_.substr(0, 1))}};
  int length = charset_.characterLength(bytes_);
  if (length == 0 && !complete_) return {};
  // A byte that begins no character, or one whose character never came whole, is carried alone.
  auto size = length > 0 ? static_cast<std::size_t>(length) : 1;
  int refused = 0;
  Big5Text big5 = charset_.toBig5(std::string_view(bytes_).substr(0, size), &refused);
  if (refused > 0 || big5.empty()) return {size, act(A::Beep)};
  return {size, Key{A::Character, big5}};
}

}  // namespace vx
