#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/name_completion.h"

namespace vx {

// What the shell runs by a bare name, for each shell's syntax: no system is asked, so both are
// tested on either system.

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

}  // namespace vx
