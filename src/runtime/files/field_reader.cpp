#include "runtime/files/field_reader.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "runtime/field_rules.h"
#include "runtime/files/file_format.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr int kEnd = ByteSource::kEndOfData;

using StopBytes = std::array<bool, 256>;

constexpr StopBytes stopsAt(std::initializer_list<unsigned char> bytes) {
  StopBytes stops{};
  for (unsigned char byte : bytes) stops[byte] = true;
  return stops;
}

constexpr StopBytes kClosingQuote = stopsAt({'"'});
// The bytes that end an unquoted field or change what it holds.
constexpr StopBytes kUnquotedStops = stopsAt({',', '\r', '\n', '\0'});

// The rule below reads bytes through one of these two: a channel, or a file in memory. Each
// gives the next byte (kEnd at the end of the readable data), steps over it, takes the run of
// bytes up to one of a set of stop bytes, and keeps an unquoted field's raw bytes in its `Raw`.

class ChannelBytes {
 public:
  class Raw {
   public:
    void push_back(char byte) { bytes_.push_back(byte); }
    std::string_view view() const { return bytes_; }

   private:
    std::string bytes_;
  };

  explicit ChannelBytes(ByteSource& in) : in_(in) {}
  int peek() { return in_.peek(); }
  void advance() { in_.advance(); }
  template <typename Out>
  void takeUntil(const StopBytes& stops, Out& out) {
    for (int byte = in_.peek(); byte != kEnd && !stops[byte]; byte = in_.peek()) {
      out.push_back(static_cast<char>(byte));
      in_.advance();
    }
  }

 private:
  ByteSource& in_;
};

class MemoryBytes {
 public:
  // A piece of the data, until a dropped byte splits it: then a copy.
  class Raw {
   public:
    void append(std::string_view run) {
      if (run.empty()) return;
      if (!split_ && (piece_.empty() || piece_.data() + piece_.size() == run.data())) {
        piece_ = piece_.empty() ? run : std::string_view(piece_.data(), piece_.size() + run.size());
        return;
      }
      if (!split_) copy_.assign(piece_);
      split_ = true;
      copy_.append(run);
    }
    std::string_view view() const { return split_ ? std::string_view(copy_) : piece_; }

   private:
    std::string_view piece_;
    std::string copy_;
    bool split_ = false;
  };

  MemoryBytes(std::string_view data, std::size_t at) : data_(data), at_(at) {}
  int peek() const { return at_ < data_.size() ? static_cast<unsigned char>(data_[at_]) : kEnd; }
  void advance() {
    if (at_ < data_.size()) ++at_;
  }
  template <typename Out>
  void takeUntil(const StopBytes& stops, Out& out) {
    std::size_t end = at_;
    while (end < data_.size() && !stops[static_cast<unsigned char>(data_[end])]) ++end;
    out.append(data_.substr(at_, end - at_));
    at_ = end;
  }
  std::size_t at() const { return at_; }

 private:
  std::string_view data_;
  std::size_t at_;
};

template <typename Bytes>
void skipSpaces(Bytes& in) {
  while (in.peek() == ' ') in.advance();
}

// After a carriage return: a line feed right after it ends the line with it. True when it did.
template <typename Bytes>
bool takeLineFeed(Bytes& in) {
  if (in.peek() != '\n') return false;
  in.advance();
  return true;
}

// Between double quotes everything belongs to the field, line ends included. Then spaces, and a
// comma or a line end that follows is the terminator; any other byte stays for the next field.
// True when the field is settled.
template <typename Bytes>
bool readQuoted(Bytes& in, std::string& field) {
  in.advance();
  in.takeUntil(kClosingQuote, field);
  if (in.peek() != '"') return false;
  in.advance();
  skipSpaces(in);
  if (in.peek() == ',') {
    in.advance();
    return true;
  }
  if (in.peek() != '\r') return false;
  in.advance();
  return takeLineFeed(in);
}

// Up to a comma or a carriage return. A line feed is dropped, and so is a carriage return right
// after it, so the field runs on into the next line; zero bytes are dropped. True when the field
// is settled.
template <typename Bytes>
bool collectUnquoted(Bytes& in, typename Bytes::Raw& raw) {
  for (;;) {
    in.takeUntil(kUnquotedStops, raw);
    int byte = in.peek();
    if (byte == kEnd) return false;
    in.advance();
    if (byte == ',') return true;
    if (byte == '\r') return takeLineFeed(in);
    if (byte == '\n' && in.peek() == '\r') in.advance();
  }
}

// Appends the next field to `out`. True when the field is settled.
template <typename Bytes>
bool readField(Bytes& in, std::string& out) {
  skipSpaces(in);
  if (in.peek() == kEnd) raiseError(ErrorCode::InputPastEnd);
  if (in.peek() == '"') return readQuoted(in, out);
  typename Bytes::Raw raw;
  bool settled = collectUnquoted(in, raw);
  out += cleanField(raw.view());
  return settled;
}

}  // namespace

Big5Text readFileField(ByteSource& in) {
  ChannelBytes bytes(in);
  std::string field;
  readField(bytes, field);
  return Big5Text(std::move(field));
}

std::size_t readableEnd(std::string_view bytes) {
  const void* stop = std::memchr(bytes.data(), kEndOfFileMark, bytes.size());
  return stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data())
              : bytes.size();
}

ScannedField scanField(std::string_view data, std::size_t at, std::string& out) {
  MemoryBytes bytes(data, at);
  bool settled = readField(bytes, out);
  return {bytes.at(), settled};
}

}  // namespace vx
