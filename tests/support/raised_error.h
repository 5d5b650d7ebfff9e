#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// The message of the start-up failure that `action` throws; empty when it throws none.
inline std::string startupFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const StartupFailure& failure) {
    return failure.message;
  }
  return {};
}

}  // namespace vx::testing
