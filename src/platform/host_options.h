#pragma once

#include <optional>
#include <string>

namespace vx {

// The command line: vx-dos [--charset NAME] [--sound auto|off|FILE.wav] [--help] [--version]
struct HostOptions {
  std::string charset;  // empty: the locale's codeset
  std::string sound = "auto";
  bool help = false;
  bool version = false;
};

// Nothing when the command line is not understood; `problem` then says which argument and why.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string& problem);

inline constexpr const char* kUsage =
    "usage: vx-dos [--charset NAME] [--sound auto|off|FILE.wav] [--help] [--version]\n";

}  // namespace vx
