/*
 * Checks completion at the end of a line by running NameCompleter over HostNames, with files, a
 * search path and an extension list set up by the test. Both shells' rules run on either host,
 * since the syntax is a parameter. The cases that depend on how the host splits paths are added
 * for that host alone.
 */
#include "platform/terminal/host_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal/host_terminal.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

using testing::ScopedVariable;
using testing::TempDirectory;

// Tab over this machine's names, read as each shell reads them: a real directory and a search
// path of one directory.
TEST(HostNamesCompletion, EachShellsRulesOverTheHostsNames) {
  TempDirectory directory;
  directory.write("README.TXT", "");
  std::filesystem::create_directory(directory.pathOf("Sub"));
  std::filesystem::create_directory(directory.pathOf("Sub/inner"));
  std::filesystem::create_directory(directory.pathOf("bin"));
  // One command for each way of being found: a usual program ending, an ending that PATHEXT must
  // list, and no ending, which sh accepts because the file is executable.
  for (const char* command : {"vxnote.EXE", "vxrun.py", "vxtool"}) {
    directory.write("bin/" + std::string(command), "");
    std::filesystem::permissions(directory.pathOf("bin/" + std::string(command)),
                                 std::filesystem::perms::owner_all);
  }
  ScopedVariable path("PATH", directory.pathOf("bin"));
  const std::string& here = directory.path();
  struct Case {
    ShellSyntax syntax;
    // With an empty value "VXNO" still finds vxnote.EXE but "vxru" finds nothing; listing .PY
    // brings in vxrun.py, whatever the case of its ending.
    const char* pathext;
    std::string line;
    std::string completed;  // empty: no match
  };
  // Cmd ignores case and puts the name's own spelling in the line, so "rEAD" becomes README.TXT,
  // where Posix finds no match. A directory gains the shell's separator, and a Posix command gains
  // a space.
  std::vector<Case> cases = {
      {ShellSyntax::Cmd, "", "type " + here + "/rEAD", "type " + here + "/README.TXT"},
      {ShellSyntax::Cmd, "", "cd " + here + "/su", "cd " + here + "/Sub\\"},
      {ShellSyntax::Cmd, "", "VXNO", "vxnote.EXE"},
      {ShellSyntax::Cmd, "", "vxru", ""},
      {ShellSyntax::Cmd, ".COM;.EXE;.PY", "vxru", "vxrun.py"},
      {ShellSyntax::Cmd, "", "endl", "endlocal"},
      {ShellSyntax::Cmd, "", "ulim", ""},
      {ShellSyntax::Posix, "", "cat " + here + "/rEAD", ""},
      {ShellSyntax::Posix, "", "cd " + here + "/Su", "cd " + here + "/Sub/"},
      {ShellSyntax::Posix, "", "ulim", "ulimit "},
      {ShellSyntax::Posix, "", "endl", ""},
  };
  // sh's search path cannot hold a drive's colon; cmd's separator leads into a directory only
  // where the system takes it for one.
  if (kHostShellSyntax == ShellSyntax::Posix)
    cases.push_back({ShellSyntax::Posix, "", "vxto", "vxtool "});
  if (kHostShellSyntax == ShellSyntax::Cmd)
    cases.push_back(
        {ShellSyntax::Cmd, "", "cd " + here + "\\Sub\\i", "cd " + here + "\\Sub\\inner\\"});
  LocaleText text;
  for (const Case& c : cases) {
    // Set before HostNames is built, so each case is looked up under its own list.
    ScopedVariable pathext("PATHEXT", c.pathext);
    HostNames names(text, c.syntax);
    NameCompleter completer(names, c.syntax);
    Big5Text line(c.line);
    Completion completion = completer.complete(line, line.size());
    EXPECT_EQ(completion.kind == Completion::Kind::NoMatch ? "" : completion.line.str(),
              c.completed)
        << c.line;
  }
}

}  // namespace
}  // namespace vx
