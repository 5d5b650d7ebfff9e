#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/name_completion.h"
#include "platform/text/locale_text.h"

namespace vx {

// The commands the shell knows by itself, which no directory holds.
std::span<const std::string_view> shellOwnCommands(ShellSyntax syntax);

// The directories of a search path (PATH's value), in order; sh takes an empty one for the
// current directory, cmd strips the double quotes around one.
std::vector<std::string> searchDirectories(std::string_view path, ShellSyntax syntax);

// Whether a file of a search path directory is a command the shell runs by its bare name: for sh
// one its user may run; for cmd one whose extension is one of PATHEXT's (`extensions`, as
// ".COM;.EXE"; empty: cmd's own list), in either case.
bool isCommandFile(std::string_view name, bool runnable, std::string_view extensions,
                   ShellSyntax syntax);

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
