#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/files/field_reader.h"
#include "state/errors.h"
#include "support/bytes_source.h"

// Reading a file field by field always moves on, and no field is longer than the file: the only
// error is the end of the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::testing::BytesSource in(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    while (in.peek() != vx::ByteSource::kEndOfData) {
      std::size_t before = in.consumed();
      if (vx::readFileField(in).size() > size) __builtin_trap();
      if (in.consumed() == before) __builtin_trap();
    }
  } catch (const vx::RunError& error) {
    if (error.code != vx::ErrorCode::InputPastEnd) __builtin_trap();
  }
  return 0;
}
