/*
 * Searches a directory or the PATH for names that begin with a typed prefix: the prefix goes from
 * Big5 to the host's charset for the search, and each name found comes back through fromHost,
 * which drops those it cannot carry.
 */
#include "platform/terminal/host_names.h"

#include <optional>
#include <string>

#include "host/environment.h"
#include "host/name_listing.h"
#include "platform/terminal/shell_commands.h"

namespace vx {

// An ASCII name is the same in Big5 and needs no conversion: most of a large directory's.
bool HostNames::fromHost(const std::string& name, Big5Text& big5) {
  bool ascii = true;
  for (char byte : name) {
    auto code = static_cast<unsigned char>(byte);
    if (code < 0x20) return false;
    ascii = ascii && code < 0x80;
  }
  if (ascii) {
    big5 = Big5Text(name);
    return true;
  }
  big5 = text_.toBig5(name);
  // `big5` is already overwritten when the way back gives other bytes, so callers use it only on
  // true.
  return text_.fromBig5(big5) == name;
}

std::vector<Name> HostNames::entries(const Big5Text& directory, const Big5Text& prefix) {
  std::vector<Name> names;
  for (host::ListedName& listed : host::namesStartingWith(
           text_.fromBig5(directory), text_.fromBig5(prefix), syntax_ == ShellSyntax::Cmd, false)) {
    Name name{{}, listed.directory};
    if (fromHost(listed.name, name.text)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<Big5Text> HostNames::commands(const Big5Text& prefix) {
  std::vector<Big5Text> commands;
  for (std::string_view own : shellOwnCommands(syntax_)) commands.emplace_back(own);
  std::optional<std::string> path = host::environmentVariable("PATH");
  std::string extensions = host::environmentVariable("PATHEXT").value_or("");
  std::string start = text_.fromBig5(prefix);
  // Without PATH the list holds just the shell's own commands, which are not filtered by the
  // prefix here.
  if (!path) return commands;
  for (const std::string& directory : searchDirectories(*path, syntax_)) {
    for (host::ListedName& listed :
         host::namesStartingWith(directory, start, syntax_ == ShellSyntax::Cmd, true)) {
      // The conversion comes last, so only names that pass as commands go through the charset. A
      // name found in two directories is added twice.
      Big5Text command;
      if (!listed.directory && isCommandFile(listed.name, listed.runnable, extensions, syntax_) &&
          fromHost(listed.name, command))
        commands.push_back(std::move(command));
    }
  }
  return commands;
}

Big5Text HostNames::homeDirectory() { return text_.toBig5(host::homeDirectory()); }

}  // namespace vx
