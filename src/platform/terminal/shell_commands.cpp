/*
 * Answers, from its arguments alone, what a shell would run by a bare name: the names it handles
 * itself, the directories of its search path, and whether a file name found in one of them counts
 * as a command. ShellSyntax picks the sh or cmd rules in each function, and nothing is kept
 * between calls.
 */
#include "platform/terminal/shell_commands.h"

namespace vx {

namespace {

constexpr std::string_view kShOwnCommands[] = {
    "alias", "bg",   "break",    "cd",     "command", "continue", "eval",
    "exec",  "exit", "export",   "fc",     "fg",      "getopts",  "hash",
    "jobs",  "read", "readonly", "return", "set",     "shift",    "times",
    "trap",  "type", "ulimit",   "umask",  "unalias", "unset",    "wait",
};

constexpr std::string_view kCmdOwnCommands[] = {
    "assoc", "break", "call",  "cd",       "chdir",  "cls",    "color", "copy",     "date",
    "del",   "dir",   "echo",  "endlocal", "erase",  "exit",   "for",   "ftype",    "goto",
    "if",    "md",    "mkdir", "mklink",   "move",   "path",   "pause", "popd",     "prompt",
    "pushd", "rd",    "rem",   "ren",      "rename", "rmdir",  "set",   "setlocal", "shift",
    "start", "time",  "title", "type",     "ver",    "verify", "vol",
};

constexpr std::string_view kCmdCommandExtensions = ".COM;.EXE;.BAT;.CMD";

// Folds ASCII letters only, whatever the locale, so other bytes compare exactly.
char folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

}  // namespace

std::span<const std::string_view> shellOwnCommands(ShellSyntax syntax) {
  if (syntax == ShellSyntax::Cmd) return kCmdOwnCommands;
  return kShOwnCommands;
}

std::vector<std::string> searchDirectories(std::string_view path, ShellSyntax syntax) {
  char between = syntax == ShellSyntax::Cmd ? ';' : ':';
  std::vector<std::string> directories;
  // Takes one turn more than there are separators: under sh "/bin:" gives "/bin" and ".", and an
  // empty path gives "." alone.
  for (;;) {
    std::size_t end = path.find(between);
    std::string_view directory = path.substr(0, end);
    if (syntax == ShellSyntax::Cmd) {
      // The size test keeps a lone quote, at once front and back, as it stands; a bare pair of
      // quotes becomes empty and is dropped below.
      if (directory.size() >= 2 && directory.front() == '"' && directory.back() == '"')
        directory = directory.substr(1, directory.size() - 2);
      if (!directory.empty()) directories.emplace_back(directory);
    } else {
      directories.emplace_back(directory.empty() ? "." : directory);
    }
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return directories;
}

bool isCommandFile(std::string_view name, bool runnable, std::string_view extensions,
                   ShellSyntax syntax) {
  if (syntax == ShellSyntax::Posix) return runnable;
  std::size_t dot = name.rfind('.');
  // A leading dot starts no extension, so ".exe" is refused, while "a.b.exe" is judged by ".exe".
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = name.substr(dot);
  if (extensions.empty()) extensions = kCmdCommandExtensions;
  for (;;) {
    std::size_t end = extensions.find(';');
    // An entry must match whole, dot included; an empty one between two semicolons matches
    // nothing, as extension holds at least its dot.
    if (sameIgnoringCase(extensions.substr(0, end), extension)) return true;
    if (end == std::string_view::npos) return false;
    extensions.remove_prefix(end + 1);
  }
}

}  // namespace vx
