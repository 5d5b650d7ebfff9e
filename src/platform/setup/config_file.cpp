#include "platform/setup/config_file.h"

#include "host/file.h"
#include "state/errors.h"

namespace vx {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Empty when the setting is understood; else what is wrong with it.
std::string apply(std::string_view name, std::string_view value, HostOptions& options) {
  if (name.empty()) return "no option name before =";
  std::string named(name);
  if (value.empty()) return "option " + named + " needs a value";
  if (name == "charset") {
    options.charset = value;
  } else if (name == "sound") {
    options.sound = value;
  } else if (name == "data") {
    options.data = value;
  } else if (name == "history" || name == "complete") {
    if (value != "on" && value != "off") return named + " is on or off, not " + std::string(value);
    (name == "history" ? options.history : options.complete) = value == "on";
  } else {
    return "unknown option " + named;
  }
  return {};
}

}  // namespace

std::optional<HostOptions> applyConfigText(std::string_view text, HostOptions options,
                                           std::string& problem) {
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t equals = line.find('=');
    std::string wrong =
        equals == std::string_view::npos
            ? "not a line of the form name = value"
            : apply(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), options);
    if (!wrong.empty()) {
      problem = std::to_string(number) + ": " + wrong;
      return std::nullopt;
    }
  }
  return options;
}

HostOptions readConfigFile(const std::string& path) {
  if (path.empty()) return {};
  host::Result<host::File> file = host::File::open(path, {});
  if (!file && file.problem().failure == host::Failure::NotFound) return {};
  host::Result<std::string> text = file ? file->readAll() : file.problem();
  bool read = text.ok();
  std::string problem;
  if (!read) problem = "cannot read " + path + ": " + text.problem().reason;
  auto options = read ? applyConfigText(*text, HostOptions{}, problem) : std::nullopt;
  if (options) return *options;
  if (read) problem = path + ":" + problem;
  throw StartupFailure{StartupFailure::Kind::CommandLine, "vx-dos: " + problem + "\n"};
}

}  // namespace vx
