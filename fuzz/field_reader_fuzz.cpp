#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files/field_reader.h"
#include "state/errors.h"
#include "support/bytes_source.h"

// A file read field by field through a channel always moves on, no field is longer than the file,
// and the only error is the end of the data. The whole file read in memory gives the same fields,
// ends and error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view readable = bytes.substr(0, vx::readableEnd(bytes));
  vx::testing::BytesSource in(bytes);
  std::size_t at = 0;
  while (at < readable.size()) {
    std::size_t before = in.consumed();
    std::string expected;
    bool channelFailed = false;
    try {
      expected = vx::readFileField(in).str();
    } catch (const vx::RunError& error) {
      if (error.code != vx::ErrorCode::InputPastEnd) __builtin_trap();
      channelFailed = true;
    }
    if (!channelFailed && (expected.size() > size || in.consumed() == before)) __builtin_trap();
    std::string scanned;
    try {
      at = vx::scanField(readable, at, scanned).next;
    } catch (const vx::RunError&) {
      if (!channelFailed) __builtin_trap();
      return 0;
    }
    if (channelFailed || scanned != expected || at != in.consumed()) __builtin_trap();
  }
  if (in.peek() != vx::ByteSource::kEndOfData) __builtin_trap();
  return 0;
}
