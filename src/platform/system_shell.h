#pragma once

#include "console/shell.h"
#include "platform/charset.h"

namespace vx {

// Runs lines through $COMSPEC or /bin/sh.
class SystemShell : public CommandRunner {
 public:
  explicit SystemShell(Charset& charset) : charset_(charset) {}
  void run(const Big5Text& line) override;
  Big5Text currentDirectory() override;

 private:
  Charset& charset_;
};

}  // namespace vx
