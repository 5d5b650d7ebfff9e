#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "state/errors.h"

namespace vx::testing {

// The error that `action` raises; a failure of the test when it raises none.
inline RunError raisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

inline ErrorCode errorOf(const std::function<void()>& action) { return raisedBy(action).code; }

}  // namespace vx::testing
