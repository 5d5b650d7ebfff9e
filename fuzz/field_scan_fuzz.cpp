#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files/field_reader.h"
#include "runtime/files/field_scan.h"
#include "state/errors.h"
#include "support/bytes_source.h"

// A whole file read field by field in memory gives the fields, the ends and the error of the
// same file read through a channel.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view readable = bytes.substr(0, vx::readableEnd(bytes));
  vx::testing::BytesSource in(bytes);
  std::size_t at = 0;
  while (at < readable.size()) {
    std::string expected;
    bool channelFailed = false;
    try {
      expected = vx::readFileField(in).str();
    } catch (const vx::RunError&) {
      channelFailed = true;
    }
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
