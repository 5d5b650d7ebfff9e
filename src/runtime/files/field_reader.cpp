#include "runtime/files/field_reader.h"

#include "runtime/field_rules.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr int kEnd = ByteSource::kEndOfData;

int take(ByteSource& in) {
  int byte = in.peek();
  in.advance();
  return byte;
}

void skipSpaces(ByteSource& in) {
  while (in.peek() == ' ') in.advance();
}

// A carriage return ends a line together with the line feed right after it.
void takeLineEnd(ByteSource& in) {
  if (in.peek() == '\n') in.advance();
}

// Between double quotes everything belongs to the field, line ends included.
Big5Text readQuoted(ByteSource& in) {
  in.advance();
  Big5Text field;
  while (in.peek() != kEnd && in.peek() != '"') field += static_cast<char>(take(in));
  if (in.peek() == '"') in.advance();
  skipSpaces(in);
  if (in.peek() == ',') {
    in.advance();
  } else if (in.peek() == '\r') {
    in.advance();
    takeLineEnd(in);
  }
  return field;
}

// Up to a comma or a carriage return. A line feed is dropped, and so is a carriage return right
// after it, so the field runs on into the next line; zero bytes are dropped.
Big5Text readUnquoted(ByteSource& in) {
  Big5Text raw;
  bool afterDroppedLineFeed = false;
  while (in.peek() != kEnd) {
    int byte = take(in);
    if (byte == ',') break;
    if (byte == '\r' && !afterDroppedLineFeed) {
      takeLineEnd(in);
      break;
    }
    bool dropped = byte == '\n' || byte == '\r' || byte == 0;
    afterDroppedLineFeed = byte == '\n';
    if (!dropped) raw += static_cast<char>(byte);
  }
  return cleanField(raw);
}

}  // namespace

Big5Text readFileField(ByteSource& in) {
  skipSpaces(in);
  if (in.peek() == kEnd) raiseError(ErrorCode::InputPastEnd);
  return in.peek() == '"' ? readQuoted(in) : readUnquoted(in);
}

}  // namespace vx
