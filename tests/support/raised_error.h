#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "state/errors.h"

namespace vx::testing {

// The code of the error that `action` raises; a failure of the test when it raises none.
inline ErrorCode errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error.code;
  }
  ADD_FAILURE() << "no error raised";
  return ErrorCode::Overflow;
}

}  // namespace vx::testing
