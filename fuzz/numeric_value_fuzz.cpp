#include <cstddef>
#include <cstdint>

#include "runtime/numbers.h"

// Any text either gives a value or names the error it would raise; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::Big5Text text(reinterpret_cast<const char*>(data), size);
  vx::NumericReading reading = vx::readNumericValue(text);
  if (!reading.error && reading.value != reading.value) __builtin_trap();  // never NaN
  return 0;
}
