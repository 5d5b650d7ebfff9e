#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/setup/host_options.h"

namespace vx {

// The options the user keeps in the config file: a line `name = value` for each long option
// (charset, sound, data, and history or complete with on or off), blanks around either allowed; a
// line whose first character past its blanks is "#" is a comment, and a blank line says nothing.

// `text`'s options over `options`. Nothing when a line is not understood; `problem` then says
// which line and what is wrong with it, as "LINE: what".
std::optional<HostOptions> applyConfigText(std::string_view text, HostOptions options,
                                           std::string& problem);

// The options of the file at `path` over the defaults; a file that is not there sets none. One
// that cannot be read, or has a line not understood, is a start-up failure that names the file.
HostOptions readConfigFile(const std::string& path);

}  // namespace vx
