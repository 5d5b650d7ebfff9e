#pragma once

#include "support/current_directory.h"

// The targets that read or write the word table work in a directory of their own, current for
// the whole run. Made from LLVMFuzzerInitialize, after libFuzzer has taken its paths but before
// the first input.
inline vx::testing::TempDirectory& fuzzDirectory() {
  static vx::testing::InTemporaryDirectory directory;
  return directory.directory;
}
