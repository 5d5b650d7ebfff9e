#include "runtime/files/field_scan.h"

#include <array>
#include <cstring>

#include "runtime/field_rules.h"
#include "runtime/files/file_format.h"
#include "state/errors.h"

namespace vx {

namespace {

// The bytes that end an unquoted field or change what it holds.
constexpr std::array<bool, 256> kUnquotedStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char byte : {',', '\r', '\n', '\0'}) stops[byte] = true;
  return stops;
}();

std::size_t skipSpaces(std::string_view data, std::size_t at) {
  while (at < data.size() && data[at] == ' ') ++at;
  return at;
}

// A carriage return at `at` ends a line together with the line feed right after it.
ScannedField afterCarriageReturn(std::string_view data, std::size_t at) {
  if (at + 1 < data.size() && data[at + 1] == '\n') return {at + 2, true};
  return {at + 1, false};
}

ScannedField scanQuoted(std::string_view data, std::size_t at, std::string& out) {
  std::size_t start = at + 1;
  std::size_t close = data.find('"', start);
  if (close == std::string_view::npos) close = data.size();
  out.append(data.data() + start, close - start);
  if (close == data.size()) return {close, false};
  std::size_t next = skipSpaces(data, close + 1);
  if (next == data.size()) return {next, false};
  if (data[next] == ',') return {next + 1, true};
  if (data[next] == '\r') return afterCarriageReturn(data, next);
  return {next, false};
}

// The raw field taken byte by byte, as a channel reads it, when it holds a line feed or a zero
// byte: a line feed is dropped, and so is a carriage return right after it.
ScannedField collectUnquoted(std::string_view data, std::size_t at, std::string& raw) {
  bool afterDroppedLineFeed = false;
  while (at < data.size()) {
    char byte = data[at];
    if (byte == ',') return {at + 1, true};
    if (byte == '\r' && !afterDroppedLineFeed) return afterCarriageReturn(data, at);
    ++at;
    bool dropped = byte == '\n' || byte == '\r' || byte == '\0';
    afterDroppedLineFeed = byte == '\n';
    if (!dropped) raw += byte;
  }
  return {at, false};
}

ScannedField scanUnquoted(std::string_view data, std::size_t at, std::string& out) {
  std::size_t end = at;
  while (end < data.size() && !kUnquotedStops[static_cast<unsigned char>(data[end])]) ++end;
  std::size_t first = at;
  while (first < end && (data[first] == ' ' || data[first] == '\t')) ++first;
  bool plain = end == data.size() || data[end] == ',' || data[end] == '\r';
  if (plain && (first == end || data[first] != '"')) {
    std::size_t last = end;
    while (last > first && data[last - 1] == ' ') --last;
    out.append(data.data() + first, last - first);
    if (end == data.size()) return {end, false};
    if (data[end] == ',') return {end + 1, true};
    return afterCarriageReturn(data, end);
  }
  std::string raw;
  ScannedField field = collectUnquoted(data, at, raw);
  out += cleanField(Big5Text(raw)).bytes();
  return field;
}

}  // namespace

std::size_t readableEnd(std::string_view bytes) {
  const void* stop = std::memchr(bytes.data(), kEndOfFileMark, bytes.size());
  return stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data())
              : bytes.size();
}

ScannedField scanField(std::string_view data, std::size_t at, std::string& out) {
  at = skipSpaces(data, at);
  if (at == data.size()) raiseError(ErrorCode::InputPastEnd);
  return data[at] == '"' ? scanQuoted(data, at, out) : scanUnquoted(data, at, out);
}

}  // namespace vx
