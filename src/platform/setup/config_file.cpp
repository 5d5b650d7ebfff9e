/*
 * Turns a file of `name = value` lines into HostOptions. readConfigFile fetches the text,
 * applyConfigText splits it into lines, and apply checks and stores each setting. A file that is
 * absent or judged unsafe leaves the defaults, while one that cannot be read or has a wrong line
 * ends in a StartupFailure. The line number of each setting is kept so that placeOf can name it in
 * later messages.
 */
#include "platform/setup/config_file.h"

#include "host/environment.h"
#include "host/file.h"
#include "platform/setup/own_files.h"
#include "runtime/notices.h"
#include "state/errors.h"

namespace vx {

namespace {

// More than any list of options takes; a file of the name that is larger is not one.
constexpr std::size_t kConfigBound = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The carriage return counts as a blank, so lines ending in CR LF read like the others.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The directory a `data` line names; nothing when it is no absolute path, `problem` saying why.
std::optional<std::string> dataDirectoryOf(std::string_view value, std::string& problem) {
  if (value.starts_with('/')) return std::string(value);
  // Only the bare ~ and ~/ are expanded; `~name/x` falls through and is refused as relative.
  if (value == "~" || value.starts_with("~/")) {
    std::string home = host::homeDirectory();
    if (!home.empty()) return home + std::string(value.substr(1));
    problem = "data " + std::string(value) + ": no home directory to find it from";
    return std::nullopt;
  }
  // Taken from the start directory, it would name another table in every directory.
  problem = "data " + std::string(value) + " is a relative path; write it from / or ~/";
  return std::nullopt;
}

// Empty when the setting is understood; else what is wrong with it.
std::string apply(std::string_view name, std::string_view value, HostOptions& options) {
  if (name.empty()) return "no option name before =";
  std::string named(name);
  if (value.empty()) return "option " + named + " needs a value";
  if (name == "charset") {
    options.charset = value;
  } else if (name == "sound") {
    // A WAV file's name is taken from the home directory after "~/" as well.
    std::string home = value.starts_with("~/") ? host::homeDirectory() : std::string();
    // Dropping only the ~ keeps the slash: `~/a.wav` with home /home/u becomes /home/u/a.wav. With
    // no home directory the value stays as written, whereas `data` is refused.
    options.sound = home.empty() ? std::string(value) : home + std::string(value.substr(1));
  } else if (name == "data") {
    std::string problem;
    std::optional<std::string> directory = dataDirectoryOf(value, problem);
    if (!directory) return problem;
    options.data = *directory;
  } else if (name == "history" || name == "complete") {
    if (value != "on" && value != "off") return named + " is on or off, not " + std::string(value);
    (name == "history" ? options.history : options.complete) = value == "on";
  } else {
    return "unknown option " + named;
  }
  return {};
}

}  // namespace

// `options` is a copy that supplies the values of settings the text does not name. When a line is
// wrong, `lines` may already hold the settings before it.
std::optional<HostOptions> applyConfigText(std::string_view text, HostOptions options,
                                           std::string& problem,
                                           std::map<std::string, int>* lines) {
  // Left in place, the mark would become part of the first line, making its option unknown or its
  // # no comment.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline takes the whole rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A # opens a comment only at the start of a line; after a value it belongs to the value.
    // Skipped lines still count in `number`.
    if (line.empty() || line.front() == '#') continue;
    // The first = divides the line, so a value may contain others.
    std::size_t equals = line.find('=');
    std::string_view name = trimmed(line.substr(0, equals));
    std::string wrong = equals == std::string_view::npos
                            ? "not a line of the form name = value"
                            : apply(name, trimmed(line.substr(equals + 1)), options);
    if (!wrong.empty()) {
      problem = std::to_string(number) + ": " + wrong;
      return std::nullopt;
    }
    // A repeated name overwrites both its value and its line, so the place reported is that of the
    // setting in force.
    if (lines) (*lines)[std::string(name)] = number;
  }
  return options;
}

std::string ConfigOptions::placeOf(const std::string& name) const {
  auto line = lines.find(name);
  return line == lines.end() ? std::string() : path + ":" + std::to_string(line->second);
}

ConfigOptions readConfigFile(const std::string& path) {
  ConfigOptions config{{}, path, {}};
  if (path.empty()) return config;
  host::Result<host::File> file = openOwnFile(path, {});
  // Having no config file is ordinary and must be sorted out before the general failure below,
  // which stops the start.
  if (!file && file.problem().failure == host::Failure::NotFound) return config;
  // A failure to open is passed on as the result of reading, so the checks below serve both steps.
  host::Result<std::string> text = file ? readBounded(*file, path, kConfigBound) : file.problem();
  if (!text && text.problem().failure == host::Failure::Unsafe) {
    notify("vx-dos: not using the config: " + text.problem().reason);
    return config;
  }
  if (!text)
    throw StartupFailure{StartupFailure::Kind::CommandLine,
                         "vx-dos: cannot read " + path + ": " + text.problem().reason + "\n"};
  std::string problem;
  std::optional<HostOptions> options =
      applyConfigText(*text, HostOptions{}, problem, &config.lines);
  // `problem` already begins with the line number, so the message reads "path:3: unknown option
  // x".
  if (!options)
    throw StartupFailure{StartupFailure::Kind::CommandLine,
                         "vx-dos: " + path + ":" + problem + "\n"};
  config.options = *options;
  return config;
}

}  // namespace vx
