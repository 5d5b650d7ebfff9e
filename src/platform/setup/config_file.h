#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/setup/host_options.h"

namespace vx {

// The options the user keeps in the config file: a line `name = value` for each long option
// (charset, sound, data, and history or complete with on or off), blanks around either allowed; a
// line whose first character past its blanks is "#" is a comment, and a blank line says nothing.
// A UTF-8 byte-order mark before the first line is no part of it. The data directory is written
// from "/", or from "~/", the home directory; a WAV file's name may begin with "~/" too.

// `text`'s options over `options`. Nothing when a line is not understood; `problem` then says
// which line and what is wrong with it, as "LINE: what". `lines`, when given, gets the number of
// the line that gave each option its value.
std::optional<HostOptions> applyConfigText(std::string_view text, HostOptions options,
                                           std::string& problem,
                                           std::map<std::string, int>* lines = nullptr);

// The options of the config file, and where each came from.
struct ConfigOptions {
  HostOptions options;
  std::string path;
  std::map<std::string, int> lines;  // an option's name -> the line that gave its value
  // "PATH:LINE", the place of the line that gave the option `name`; empty when none did.
  std::string placeOf(const std::string& name) const;
};

// The options of the file at `path` over the defaults; a file that is not there sets none, and
// neither does one that is not the user's own (own_files.h), which is said as a notice. One that
// cannot be read, or has a line not understood, is a start-up failure that names the file.
ConfigOptions readConfigFile(const std::string& path);

}  // namespace vx
