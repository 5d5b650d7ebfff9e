#pragma once

#include <string>
#include <vector>

#include "platform/terminal/name_completion.h"
#include "platform/text/locale_text.h"

namespace vx {

// The names of this machine's directories and search path, in Big5 through the locale's
// charset. A name that would not come back the same from Big5 (the codes for the characters
// Big5 lacks have run out), or that holds a control byte, is left out: no completion names
// another file than the one listed.
class HostNames : public NameSource {
 public:
  HostNames(LocaleText& localeText, ShellSyntax syntax) : text_(localeText), syntax_(syntax) {}
  std::vector<Name> entries(const Big5Text& directory, const Big5Text& prefix) override;
  std::vector<Big5Text> commands(const Big5Text& prefix) override;
  Big5Text homeDirectory() override;

 private:
  bool fromHost(const std::string& name, Big5Text& big5);

  LocaleText& text_;
  ShellSyntax syntax_;
};

}  // namespace vx
