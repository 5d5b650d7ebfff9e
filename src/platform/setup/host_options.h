#pragma once

#include <string>

#include "platform/sound/sound_kinds.h"

namespace vx {

// The command line, as kUsage gives it.
struct HostOptions {
  std::string charset;               // empty: the locale's codeset
  std::string sound{kDefaultSound};  // one of kSoundKinds
  std::string data;                  // the directory of the word table; empty: looked for
  bool history = false;              // Up and Down walk the lines typed before, kept across runs
  bool complete = false;             // Tab completes names instead of typing blanks
  bool help = false;
  bool version = false;
};

// The command line's options over `options` (those of the config file, say). A command line that
// is not understood is a start-up failure that names the argument and why, then shows the usage
// line.
HostOptions parseHostOptions(int argc, char** argv, HostOptions options = {});

// The --sound kinds here and in kHelp are those of kSoundKinds.
inline constexpr const char* kUsage =
    "usage: vx-dos [--charset NAME] [--sound auto|off|FILE.wav] [--data DIR] [--history] "
    "[--no-history] [--complete|--no-complete] [--help] [--version]\n";

// What --help shows after the usage line.
extern const char* const kHelp;

}  // namespace vx
