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

using K = KeyName;

constexpr unsigned char kEsc = 0x1B;
// A local terminal writes a whole sequence at once; over a network link its bytes can come apart.
constexpr std::chrono::milliseconds kDefaultSequenceWait{100};
constexpr long kLongestSequenceWait = 10000;
// The rest of a character split across reads is already on its way.
constexpr std::chrono::milliseconds kCharacterWait{250};
// The terminal's answer to a request, or a paste's bracket, can come apart over a slow link like a
// key's sequence, and nothing of it is a key: the rest of one begun is waited for longer.
constexpr std::chrono::milliseconds kAnswerWait{1000};

constexpr KeyCode plain(KeyName key) { return keyCode(key); }

struct KeySequence {
  std::string_view bytes;
  KeyCode key;
  // The key sends the forms `addModifiedForms` builds from its sequence when held with Shift,
  // Alt, Ctrl or Meta.
  bool modifiedForms = false;
};

// Every key that has a sequence, as each terminal family sends it with the cursor keys and the
// keypad in normal mode, the mode the keyboard is taken in: there xterm's kcub1 "ESC O D" comes
// as "ESC [ D", and "ESC O D" is PuTTY's Ctrl+Left. Every other sequence is a key the program
// does not know: Shift+Tab, keypad 5, F11 and the rest.
constexpr KeySequence kKeySequences[] = {
    // The cursor keys of them all; Home and End of xterm, VTE, st and the ANSI consoles.
    {"\x1b[C", plain(K::Right), true},
    {"\x1b[D", plain(K::Left), true},
    {"\x1b[A", plain(K::Up), true},
    {"\x1b[B", plain(K::Down), true},
    {"\x1b[H", plain(K::Home), true},
    {"\x1b[F", plain(K::End), true},
    // Home and End as xterm's terminfo entry gives them; F1 to F4.
    {"\x1bOH", plain(K::Home)},
    {"\x1bOF", plain(K::End)},
    {"\x1bOP", plain(K::F1), true},
    {"\x1bOQ", plain(K::F2), true},
    {"\x1bOR", plain(K::F3), true},
    {"\x1bOS", plain(K::F4), true},
    // PuTTY's and old tmux's Ctrl+Right and Ctrl+Left; rxvt's Ctrl+Right and Ctrl+Left, then
    // its Shift+Right, Shift+Left, Shift+Up and Shift+Down.
    {"\x1bOC", K::Right | Modifier::Ctrl},
    {"\x1bOD", K::Left | Modifier::Ctrl},
    {"\x1bOc", K::Right | Modifier::Ctrl},
    {"\x1bOd", K::Left | Modifier::Ctrl},
    {"\x1b[c", K::Right | Modifier::Shift},
    {"\x1b[d", K::Left | Modifier::Shift},
    {"\x1b[a", K::Up | Modifier::Shift},
    {"\x1b[b", K::Down | Modifier::Shift},
    // The keypad's Enter.
    {"\x1bOM", plain(K::Enter)},
    // Home and End of the Linux console, screen, tmux and PuTTY, then of rxvt; Insert, Delete;
    // F1 to F4 of rxvt, F5 to F10 of them all.
    {"\x1b[1~", plain(K::Home), true},
    {"\x1b[4~", plain(K::End), true},
    {"\x1b[7~", plain(K::Home), true},
    {"\x1b[8~", plain(K::End), true},
    {"\x1b[2~", plain(K::Insert), true},
    {"\x1b[3~", plain(K::Delete), true},
    {"\x1b[11~", plain(K::F1), true},
    {"\x1b[12~", plain(K::F2), true},
    {"\x1b[13~", plain(K::F3), true},
    {"\x1b[14~", plain(K::F4), true},
    {"\x1b[15~", plain(K::F5), true},
    {"\x1b[17~", plain(K::F6), true},
    {"\x1b[18~", plain(K::F7), true},
    {"\x1b[19~", plain(K::F8), true},
    {"\x1b[20~", plain(K::F9), true},
    {"\x1b[21~", plain(K::F10), true},
    // st's Delete, Insert and Ctrl+End with its keypad in normal mode; the Insert of the ANSI and
    // SCO consoles.
    {"\x1b[P", plain(K::Delete)},
    {"\x1b[4h", plain(K::Insert)},
    {"\x1b[J", K::End | Modifier::Ctrl},
    {"\x1b[@", plain(K::Insert)},
    {"\x1b[L", plain(K::Insert)},
    // F5 and F7 of the ANSI consoles; their F6 has the form of a cursor position report.
    {"\x1b[Q", plain(K::F5)},
    {"\x1b[S", plain(K::F7)},
    // The Linux console's F1 to F5.
    {"\x1b[[A", plain(K::F1)},
    {"\x1b[[B", plain(K::F2)},
    {"\x1b[[C", plain(K::F3)},
    {"\x1b[[D", plain(K::F4)},
    {"\x1b[[E", plain(K::F5)},
};

// The brackets a terminal puts around pasted text while its program asks for them.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// What comes straight after a sequence given up on that goes on with it: parameter bytes, or the
// final byte of a report or a bracket.
bool continuesSequence(char byte) {
  return (byte >= 0x30 && byte <= 0x3F) || byte == 'R' || byte == '~';
}

// A mouse report of the oldest form: "ESC [ M" and three bytes of any value.
constexpr std::string_view kMouseReport = "\x1b[M";
constexpr std::size_t kMouseReportLength = 6;

using SequenceTable = std::map<std::string, KeyCode, std::less<>>;

// The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8.
constexpr int kFirstModifier = 1;
constexpr int kLastModifier = 16;
KeyCode withModifiers(KeyCode key, int parameter) {
  int held = parameter - 1;
  if (held & 1) key = key | Modifier::Shift;
  if (held & 2) key = key | Modifier::Alt;
  if (held & 4) key = key | Modifier::Ctrl;
  if (held & 8) key = key | Modifier::Meta;
  return key;
}

void addSequence(SequenceTable& table, std::string sequence, KeyCode key) {
  if (!table.emplace(sequence, key).second)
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
    KeyCode action = withModifiers(key.key, modifier);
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
  addSequence(table, numbered + "^", key.key | Modifier::Ctrl);
  addSequence(table, numbered + "@", key.key | Modifier::Ctrl | Modifier::Shift);
  addSequence(table, numbered + "$", key.key | Modifier::Shift);
}

const SequenceTable& sequenceTable() {
  static const SequenceTable table = [] {
    SequenceTable built;
    for (const KeySequence& key : kKeySequences) {
      addSequence(built, std::string(key.bytes), key.key);
      if (key.modifiedForms) addModifiedForms(built, key);
    }
    return built;
  }();
  return table;
}

Key keyOf(std::string_view sequence) {
  const SequenceTable& table = sequenceTable();
  auto row = table.find(sequence);
  return {row == table.end() ? keyCode(K::Unknown) : row->second, {}};
}

Key named(KeyName key) { return {keyCode(key), {}}; }

Key printable(unsigned char byte) {
  return {asciiKey(static_cast<char>(byte)), Big5Text(1, static_cast<char>(byte))};
}

// A control byte is its ASCII key with Ctrl (0x01 is Ctrl+A), and types that byte.
Key controlKey(unsigned char byte) {
  char key = static_cast<char>(byte | 0x40);
  if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
  return {asciiKey(key) | Modifier::Ctrl, Big5Text(1, static_cast<char>(byte))};
}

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

bool isAnswer(std::string_view sequence) {
  if (sequence == kPasteStart || sequence == kPasteEnd) return true;
  return sequence.size() > 3 && sequence.starts_with("\x1b[") && sequence.back() == 'R' &&
         reportedPositionOf(sequence.substr(2, sequence.size() - 3));
}

// Whether the bytes of a sequence begun could still grow into a paste's bracket or a cursor
// position report.
bool couldBeAnswer(std::string_view bytes) {
  if (!bytes.starts_with("\x1b[")) return false;
  if (kPasteStart.starts_with(bytes) || kPasteEnd.starts_with(bytes)) return true;
  auto digits = [](std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
  };
  std::string_view numbers = bytes.substr(2);
  std::size_t semicolon = numbers.find(';');
  if (semicolon == std::string_view::npos) return digits(numbers);
  return semicolon > 0 && digits(numbers.substr(0, semicolon)) &&
         digits(numbers.substr(semicolon + 1));
}

bool couldBeKey(std::string_view bytes) {
  const SequenceTable& table = sequenceTable();
  auto row = table.lower_bound(bytes);
  return row != table.end() && std::string_view(row->first).starts_with(bytes);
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
  if (!cutShort_.empty() && bytes_.empty() && !bytes.empty() && continuesSequence(bytes[0])) {
    bytes_ = cutShort_;
    rejoined_ = cutShort_.size();
  }
  cutShort_.clear();
  bytes_ += bytes;
  complete_ = false;
}

void KeyDecoder::clear() {
  bytes_.clear();
  ahead_.clear();
  complete_ = false;
  pasting_ = false;
  cutShort_.clear();
  rejoined_ = 0;
}

std::optional<std::chrono::milliseconds> KeyDecoder::waitForRest() const {
  if (bytes_.empty() || complete_) return std::nullopt;
  if (static_cast<unsigned char>(bytes_[0]) != kEsc) return kCharacterWait;
  return awaitsAnswer(bytes_) ? kAnswerWait : sequenceWait_;
}

// A sequence begun that can only be an answer or a bracket; while a report is owed, or when the
// bytes are a piece given up on joined to what came after it, one that could be a key too.
bool KeyDecoder::awaitsAnswer(std::string_view bytes) const {
  return mayBeAnswer(bytes) && (reportOwed_ || rejoined_ > 0 || !couldBeKey(bytes));
}

// "ESC [" alone is also Alt+[: only while a report is owed is it taken for the start of one.
bool KeyDecoder::mayBeAnswer(std::string_view bytes) const {
  return couldBeAnswer(bytes) && (bytes.size() > 2 || reportOwed_);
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
  reportOwed_ = reportOwed_ || awaitingReport_;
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
      decoded = giveUpOnSequence();
    }
    bytes_.erase(0, decoded.length);
    rejoined_ = 0;
    if (bytes_.empty()) complete_ = false;
    if (decoded.key) {
      decoded.key->pasted = pasting_;
      return decoded.key;
    }
  }
  return std::nullopt;
}

// Nothing more came: the Esc key on its own, or one key whose sequence was cut short (Alt+[ says
// "ESC [" and no more). What could still be an answer or a bracket is kept, for its rest may come
// late; what can only be one is no key.
KeyDecoder::Decoded KeyDecoder::giveUpOnSequence() {
  bool answer = mayBeAnswer(bytes_);
  if (answer) cutShort_ = bytes_;
  // The piece joined again had its say when it was given up on; what came after it stands alone.
  if (rejoined_ > 0) return {answer ? bytes_.size() : rejoined_, std::nullopt};
  if (bytes_.size() == 1) return {1, named(K::Escape)};
  if (answer && awaitsAnswer(bytes_)) return {bytes_.size(), std::nullopt};
  return {bytes_.size(), named(K::Unknown)};
}

KeyDecoder::Decoded KeyDecoder::decodeEscape() {
  std::size_t size = bytes_.size();
  if (size < 2) return {};
  char introducer = bytes_[1];
  if (introducer == static_cast<char>(kEsc)) return {1, named(K::Escape)};
  if (introducer != '[' && introducer != 'O') return decodeAltKey();
  std::string_view bytes = bytes_;
  bool csi = introducer == '[';
  if (csi && size > 2 && bytes[2] == '[') {  // the Linux console's function keys
    if (size < 4) return {};
    return {4, keyOf(bytes.substr(0, 4))};
  }
  std::size_t i = 2;
  while (i < size && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  std::size_t parametersEnd = i;
  // rxvt ends its numbered keys with Shift held in "$".
  if (i < size && !(csi && bytes[i] == '$'))
    while (i < size && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  bool whole = i < size;
  // A piece given up on, joined to what came next, is taken again only as an answer or a bracket.
  if (rejoined_ > 0 && !(whole ? isAnswer(bytes.substr(0, i + 1)) : couldBeAnswer(bytes)))
    return {rejoined_, std::nullopt};
  if (!whole) return {};
  char final = bytes[i];
  bool isFinal = (final >= 0x40 && final <= 0x7E) || (csi && final == '$');
  // A broken sequence is dropped up to the byte that broke it.
  if (!isFinal) return {i, named(K::Unknown)};
  std::string_view sequence = bytes.substr(0, i + 1);
  if (sequence == kPasteStart || sequence == kPasteEnd) {
    pasting_ = sequence == kPasteStart;
    return {i + 1, std::nullopt};
  }
  if (sequence == kMouseReport)
    return size < kMouseReportLength ? Decoded{} : Decoded{kMouseReportLength, named(K::Mouse)};
  if (csi && final == 'R' && i == parametersEnd) {
    std::string_view parameters = bytes.substr(2, i - 2);
    // The report asked for, or one whose wait was given up on; else F3 held with Shift, Alt or
    // Ctrl.
    auto position = reportedPositionOf(parameters);
    if (position && (awaitingReport_ || reportOwed_ || rejoined_ > 0)) {
      if (awaitingReport_) report_ = position;
      awaitingReport_ = reportOwed_ = false;
      return {i + 1, std::nullopt};
    }
    if (numbersOf(parameters)) return {i + 1, named(K::F3)};
  }
  return {i + 1, keyOf(sequence)};
}

// Alt held with a key makes the terminal send Esc and the key's own bytes at once, as the Linux
// console's Shift+Tab does ("ESC TAB"): the key with Alt, which types nothing. Byte 127 there is
// the erase key, the one Alt is held with.
KeyDecoder::Decoded KeyDecoder::decodeAltKey() {
  std::string_view rest = std::string_view(bytes_).substr(1);
  auto byte = static_cast<unsigned char>(rest[0]);
  if (byte < 0x80) {
    Key key = byte == 0x7F  ? named(K::Backspace)
              : byte < 0x20 ? controlByteKey(byte)
                            : printable(byte);
    return {2, Key{key.code | Modifier::Alt, {}}};
  }
  int length = charset_.characterLength(rest);
  if (length == 0) return {};
  return {1 + static_cast<std::size_t>(std::max(length, 1)), Key{K::Character | Modifier::Alt, {}}};
}

// The bytes of the Enter, Tab, Backspace and Del keys, the erase key, or Ctrl with an ASCII key.
Key KeyDecoder::controlByteKey(unsigned char byte) const {
  if (eraseByte_ != 0 && byte == eraseByte_) return named(K::Backspace);
  switch (byte) {
    case '\r':
      return named(K::Enter);
    case '\t':
      return named(K::Tab);
    case 0x7F:
      return named(K::Delete);
    default:
      return controlKey(byte);
  }
}

KeyDecoder::Decoded KeyDecoder::decodeControl(unsigned char byte, bool afterPastedCr) {
  // A pasted line ends in CR, LF or both, and each end is Enter, as when the lines are typed.
  if (pasting_ && (byte == '\r' || byte == '\n')) {
    afterPastedCr_ = byte == '\r';
    if (byte == '\n' && afterPastedCr) return {1, std::nullopt};
    return {1, named(K::Enter)};
  }
  return {1, controlByteKey(byte)};
}

KeyDecoder::Decoded KeyDecoder::decodeCharacter() {
  auto first = static_cast<unsigned char>(bytes_[0]);
  if (first < 0x80) return {1, printable(first)};
  int length = charset_.characterLength(bytes_);
  if (length == 0 && !complete_) return {};
  // A byte that begins no character, or one whose character never came whole, is carried alone.
  auto size = length > 0 ? static_cast<std::size_t>(length) : 1;
  int refused = 0;
  Big5Text big5 = charset_.toBig5(std::string_view(bytes_).substr(0, size), &refused);
  if (refused > 0 || big5.empty()) return {size, named(K::Unknown)};
  return {size, Key{keyCode(K::Character), big5}};
}

}  // namespace vx
