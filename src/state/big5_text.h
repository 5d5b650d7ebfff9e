#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

// ASCII bytes written in the source: the same bytes in Big5, so they need no conversion. Made
// only by the `_ascii` literal, which refuses any byte from 0x80 on when the program is built.
class AsciiText {
 public:
  constexpr std::string_view bytes() const { return bytes_; }

 private:
  friend consteval AsciiText operator""_ascii(const char* text, std::size_t size);
  constexpr explicit AsciiText(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes_;
};

consteval AsciiText operator""_ascii(const char* text, std::size_t size) {
  for (std::size_t at = 0; at < size; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) throw "an _ascii literal holds only ASCII";
  }
  return AsciiText(std::string_view(text, size));
}

// A byte string in Big5: a byte from 0x81 to 0xFE leads a two-byte character. Lengths and
// positions count bytes; positions are 1-based. The source's string literals are UTF-8, so none
// becomes Big5 text by itself: the program's texts are `_big5` literals (converted when the
// program starts), ASCII ones may be `_ascii`, and bytes from elsewhere are wrapped explicitly.
class Big5Text {
 public:
  using value_type = char;
  using size_type = std::size_t;
  using iterator = std::string::iterator;
  using const_iterator = std::string::const_iterator;
  static constexpr size_type npos = std::string::npos;

  Big5Text() = default;
  explicit Big5Text(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit Big5Text(std::string_view bytes) : bytes_(bytes) {}
  Big5Text(const char* bytes, size_type size) : bytes_(bytes, size) {}
  Big5Text(size_type count, char byte) : bytes_(count, byte) {}
  Big5Text(AsciiText ascii) : bytes_(ascii.bytes()) {}  // implicit: ASCII is Big5 as it stands
  Big5Text(const char*) = delete;  // a string literal is UTF-8 here: write it as _big5 or _ascii

  std::string_view bytes() const { return bytes_; }
  const std::string& str() const { return bytes_; }

  size_type size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const char* data() const { return bytes_.data(); }
  char operator[](size_type at) const { return bytes_[at]; }
  char front() const { return bytes_.front(); }
  char back() const { return bytes_.back(); }
  const_iterator begin() const { return bytes_.begin(); }
  const_iterator end() const { return bytes_.end(); }
  iterator begin() { return bytes_.begin(); }
  iterator end() { return bytes_.end(); }

  Big5Text substr(size_type at, size_type count = npos) const {
    return Big5Text(bytes_.substr(at, count));
  }
  size_type find(char byte, size_type from = 0) const { return bytes_.find(byte, from); }
  size_type find(const Big5Text& text, size_type from = 0) const {
    return bytes_.find(text.bytes_, from);
  }

  Big5Text& append(const Big5Text& text) {
    bytes_ += text.bytes_;
    return *this;
  }
  Big5Text& operator+=(const Big5Text& text) { return append(text); }
  Big5Text& operator+=(char byte) {
    bytes_ += byte;
    return *this;
  }
  void pop_back() { bytes_.pop_back(); }
  void erase(size_type at, size_type count = npos) { bytes_.erase(at, count); }
  void replace(size_type at, size_type count, const Big5Text& text) {
    bytes_.replace(at, count, text.bytes_);
  }
  void resize(size_type size, char byte = '\0') { bytes_.resize(size, byte); }
  void clear() { bytes_.clear(); }

  friend Big5Text operator+(Big5Text first, const Big5Text& second) {
    first += second;
    return first;
  }
  friend bool operator==(const Big5Text&, const Big5Text&) = default;
  friend std::strong_ordering operator<=>(const Big5Text&, const Big5Text&) = default;

 private:
  std::string bytes_;
};

inline bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Big5 leaves the characters with these lead bytes to the user: no standard character has one, so
// the program carries the characters from outside Big5 in them for as long as it runs.
inline bool isUserDefinedLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0xA0) || (byte >= 0xFA && byte <= 0xFE);
}

// Bytes of the character at 0-based `at`: a lead byte takes the next byte with it, unless the
// text ends there.
inline std::size_t characterLengthAt(std::string_view text, std::size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}
inline std::size_t characterLengthAt(const Big5Text& text, std::size_t at) {
  return characterLengthAt(text.bytes(), at);
}

// The piece of `text` from byte `position` on, at most `length` bytes.
Big5Text pieceOf(const Big5Text& text, int position, int length);
int lengthOf(const Big5Text& text);
// The longest a text may be: joining past it is the illegal-function-call error.
inline constexpr std::size_t kMaxTextLength = 32767;
// `first` followed by `second`; `first` passed as an rvalue grows in place.
Big5Text joined(Big5Text first, const Big5Text& second);
bool sameText(const Big5Text& first, const Big5Text& second);

// True when `literal` stands at 1-based byte `position` of `line` (never past its end).
bool isAt(const Big5Text& line, int position, const Big5Text& literal);

}  // namespace vx
