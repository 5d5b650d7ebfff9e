#include "platform/host_options.h"

#include <string_view>

namespace vx {

std::optional<HostOptions> parseHostOptions(int argc, char** argv) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
      if (arg == name && i + 1 < argc) return std::string(argv[++i]);
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (auto charset = valueOf("--charset")) {
      if (charset->empty()) return std::nullopt;
      options.charset = *charset;
    } else if (auto sound = valueOf("--sound")) {
      if (sound->empty()) return std::nullopt;
      options.sound = *sound;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vx
