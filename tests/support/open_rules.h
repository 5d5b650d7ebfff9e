#pragma once

#include "host/file.h"

namespace vx::testing {

// The rules that open a file for reading and writing.
inline host::OpenRules readWrite() {
  host::OpenRules rules;
  rules.access = host::OpenRules::Access::ReadWrite;
  return rules;
}

}  // namespace vx::testing
