/*
 * Reads the arguments from left to right into HostOptions and stops at the first one it does not
 * understand. An option given twice keeps its last value.
 */
#include "platform/host_options.h"

#include <string_view>

namespace vx {

std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string& problem) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Nothing when `arg` is not `name`; an empty value when the value is missing.
    auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
      // Takes the next argument whatever it looks like: `--charset --help` asks for a charset
      // named --help. The step of i keeps the loop from reading the value as an option.
      if (arg == name) return i + 1 < argc ? std::string(argv[++i]) : std::string();
      // The test for = keeps `--charsets` from passing as `--charset`.
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
      return std::nullopt;
    };
    auto needsValue = [&](std::string_view name) {
      problem = "option " + std::string(name) + " needs a value";
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (auto charset = valueOf("--charset")) {
      if (charset->empty()) return needsValue("--charset");
      options.charset = *charset;
    } else if (auto sound = valueOf("--sound")) {
      if (sound->empty()) return needsValue("--sound");
      options.sound = *sound;
    } else {
      problem =
          (arg.starts_with("-") ? "unknown option " : "unexpected argument ") + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vx
