#include "runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "state/errors.h"

namespace vx {

namespace {

// The whole-number types: an integer (%) is 16 bits, a long integer (&) 32.
template <typename Whole>
bool fits(double value) {
  return value >= std::numeric_limits<Whole>::min() && value <= std::numeric_limits<Whole>::max();
}

}  // namespace

int toInteger(double value) {
  double rounded = std::nearbyint(value);  // the default rounding mode is half to even
  if (!fits<std::int16_t>(rounded)) raiseError(ErrorCode::Overflow);
  return static_cast<int>(rounded);
}

Single floorOf(double value) { return std::floor(static_cast<Single>(value)); }

namespace {

// A number the text cannot give; it becomes an error report, or no number at all.
struct NumberFault {
  explicit NumberFault(ErrorCode code) : code(code) {}
  ErrorCode code;
};

// What the number scan sees of one character: an ASCII byte (letters as capitals), or one of
// these two.
constexpr int kOtherCharacter = -1;
constexpr int kEndOfScan = -2;

struct FullWidthForm {
  unsigned short code;
  char ascii;
};

// The full-width punctuation that Big5 holds, by the codes the codec gives U+FF01..U+FF5E.
// The full-width comma (A141) is left out: it is no comma to the scan.
constexpr FullWidthForm kFullWidthPunctuation[] = {
    {0xA149, '!'}, {0xA1AD, '#'}, {0xA243, '$'}, {0xA248, '%'}, {0xA1AE, '&'},
    {0xA15D, '('}, {0xA15E, ')'}, {0xA1AF, '*'}, {0xA1CF, '+'}, {0xA1D0, '-'},
    {0xA144, '.'}, {0xA1FE, '/'}, {0xA147, ':'}, {0xA146, ';'}, {0xA1D5, '<'},
    {0xA1D7, '='}, {0xA1D6, '>'}, {0xA148, '?'}, {0xA249, '@'}, {0xA240, '\\'},
    {0xA1C4, '_'}, {0xA161, '{'}, {0xA155, '|'}, {0xA162, '}'}, {0xA1E3, '~'},
};

int asciiOfFullWidth(unsigned code) {
  if (code >= 0xA2AF && code <= 0xA2B8) return '0' + static_cast<int>(code - 0xA2AF);
  if (code >= 0xA2CF && code <= 0xA2E8) return 'A' + static_cast<int>(code - 0xA2CF);
  if (code >= 0xA2E9 && code <= 0xA2FE) return 'A' + static_cast<int>(code - 0xA2E9);
  if (code >= 0xA340 && code <= 0xA343) return 'W' + static_cast<int>(code - 0xA340);
  for (const FullWidthForm& form : kFullWidthPunctuation) {
    if (form.code == code) return form.ascii;
  }
  return kOtherCharacter;
}

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Reads the text one character at a time, two-byte characters whole.
class CharacterScan {
 public:
  explicit CharacterScan(const Big5Text& text) : text_(text) {}

  int peek() const {
    if (pos_ >= text_.size()) return kEndOfScan;
    auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte == 0) return kEndOfScan;
    if (!isLeadByte(byte)) return (byte >= 'a' && byte <= 'z') ? byte - 'a' + 'A' : byte;
    if (pos_ + 1 >= text_.size()) return kEndOfScan;
    return asciiOfFullWidth(byte << 8 | static_cast<unsigned char>(text_[pos_ + 1]));
  }

  void take() { pos_ += isLeadByte(static_cast<unsigned char>(text_[pos_])) ? 2 : 1; }

  void skipBlanks() {
    while (isBlank(peek())) take();
  }

 private:
  const Big5Text& text_;
  std::size_t pos_ = 0;
};

// A type character directly after the number is checked against the way the number was
// written; it never changes the value.
void checkTypeCharacter(int c, bool writtenWhole, double value) {
  if (c == '%' && !(writtenWhole && fits<std::int16_t>(value)))
    throw NumberFault(ErrorCode::TypeMismatch);
  if (c == '&' && !(writtenWhole && fits<std::int32_t>(value)))
    throw NumberFault(ErrorCode::TypeMismatch);
}

// Octal digits as hexadecimal ones, so that the conversion rounds a long digit string once.
std::string octalAsHex(const std::string& octal) {
  std::string bits;
  for (char digit : octal) {
    int d = digit - '0';
    bits += {static_cast<char>('0' + (d >> 2)), static_cast<char>('0' + ((d >> 1) & 1)),
             static_cast<char>('0' + (d & 1))};
  }
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    int nibble = (bits[i] - '0') << 3 | (bits[i + 1] - '0') << 2 | (bits[i + 2] - '0') << 1 |
                 (bits[i + 3] - '0');
    hex += "0123456789ABCDEF"[nibble];
  }
  return hex;
}

// "&H" and hexadecimal digits, or "&O" or "&" and octal digits; no blanks inside.
double radixValue(CharacterScan& scan) {
  scan.take();
  bool hex = scan.peek() == 'H';
  if (hex || scan.peek() == 'O') scan.take();
  std::string digits;
  for (int c = scan.peek(); isDigit(c) ? (hex || c <= '7') : (hex && c >= 'A' && c <= 'F');
       c = scan.peek()) {
    digits += static_cast<char>(c);
    scan.take();
  }
  double value = 0;
  if (!digits.empty()) {
    std::string hexDigits = hex ? digits : octalAsHex(digits);
    auto result = std::from_chars(hexDigits.data(), hexDigits.data() + hexDigits.size(), value,
                                  std::chars_format::hex);
    if (result.ec != std::errc()) throw NumberFault(ErrorCode::Overflow);
  }
  checkTypeCharacter(scan.peek(), true, value);
  return value;
}

// Digits read with saturation: beyond this no text of 32767 bytes can change the outcome.
constexpr long kExponentLimit = 100000;

// Sign, digits with one point, and an "E" or "D" exponent; blanks are skipped throughout.
double decimalValue(CharacterScan& scan) {
  bool negative = false;
  if (scan.peek() == '+' || scan.peek() == '-') {
    negative = scan.peek() == '-';
    scan.take();
  }
  std::string digits;
  long pointAt = -1;
  for (scan.skipBlanks();; scan.skipBlanks()) {
    int c = scan.peek();
    if (isDigit(c)) {
      digits += static_cast<char>(c);
    } else if (c == '.' && pointAt < 0) {
      pointAt = static_cast<long>(digits.size());
    } else {
      break;
    }
    scan.take();
  }
  bool writtenWhole = pointAt < 0;
  if (pointAt < 0) pointAt = static_cast<long>(digits.size());

  long exponent = 0;
  bool exponentComplete = true;
  if (scan.peek() == 'E' || scan.peek() == 'D') {
    writtenWhole = false;
    scan.take();
    scan.skipBlanks();
    bool exponentNegative = false;
    if (scan.peek() == '+' || scan.peek() == '-') {
      exponentNegative = scan.peek() == '-';
      scan.take();
      scan.skipBlanks();
    }
    exponentComplete = false;
    for (int c = scan.peek(); isDigit(c); scan.skipBlanks(), c = scan.peek()) {
      exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
      exponentComplete = true;
      scan.take();
    }
    if (exponentNegative) exponent = -exponent;
  }

  double value = 0;
  std::size_t firstSignificant = digits.find_first_not_of('0');
  if (exponentComplete && firstSignificant != std::string::npos) {
    long scale = exponent - (static_cast<long>(digits.size()) - pointAt);
    std::string cleaned = digits + "e" + std::to_string(scale);
    auto result = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Too large is the overflow error; too small is zero.
      long magnitude = pointAt - static_cast<long>(firstSignificant) + exponent;
      if (magnitude > 0) throw NumberFault(ErrorCode::Overflow);
    } else if (negative) {
      value = -value;
    }
  }
  checkTypeCharacter(scan.peek(), writtenWhole, value);
  return value;
}

}  // namespace

NumericReading readNumericValue(const Big5Text& text) {
  try {
    CharacterScan scan(text);
    scan.skipBlanks();
    return {scan.peek() == '&' ? radixValue(scan) : decimalValue(scan), std::nullopt};
  } catch (const NumberFault& fault) {
    return {0, fault.code};
  }
}

double numericValue(const Big5Text& text) {
  NumericReading reading = readNumericValue(text);
  if (reading.error) raiseError(*reading.error);
  return reading.value;
}

}  // namespace vx
