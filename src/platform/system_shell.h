#pragma once

#include <memory>
#include <string>

#include "platform/directory_report.h"
#include "platform/locale_text.h"
#include "runtime/shell.h"

namespace vx {

// Runs lines through $COMSPEC or /bin/sh as `interpreter -c LINE`. A child's directory change
// cannot reach its parent here, so the interpreter reports the directory it ended in, and the
// program follows it there.
class SystemShell : public CommandRunner {
 public:
  explicit SystemShell(LocaleText& text) : text_(text) {}
  CommandEnd run(const Big5Text& line) override;
  Big5Text currentDirectory() override;

 private:
  void follow(const std::string& directory);

  LocaleText& text_;
  std::string directory_;  // as the interpreter named it last; empty before the first command
  std::unique_ptr<DirectoryReport> report_;  // none where no private directory can be made
};

}  // namespace vx
