#include <cstddef>
#include <cstdint>

#include "runtime/field_rules.h"

// Fields are pieces of the line, never longer than it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::Big5Text line(reinterpret_cast<const char*>(data), size);
  if (auto fields = vx::splitFields(line))
    for (const vx::Big5Text& field : *fields)
      if (field.size() > line.size()) __builtin_trap();
  if (vx::cleanField(line.bytes()).size() > line.size()) __builtin_trap();
  return 0;
}
