/*
 * Finds the user's directories and the program's own path from the environment, with the system's
 * records behind it. An empty string from the directory functions means that no place was found.
 */
#include "host/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vx::host {

// A variable that is set but empty gives an empty string, not nothing.
std::optional<std::string> environmentVariable(const char* name) {
  if (const char* value = std::getenv(name)) return value;
  return std::nullopt;
}

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string userBaseDirectory(UserFiles kind) {
  struct Place {
    const char* variable;
    const char* underHome;
  };
  // The value of `kind` is the index here, so the rows must keep the order of the enumerators.
  static constexpr Place kPlaces[] = {{"XDG_DATA_HOME", ".local/share"},
                                      {"XDG_CONFIG_HOME", ".config"},
                                      {"XDG_STATE_HOME", ".local/state"},
                                      {"XDG_CACHE_HOME", ".cache"}};
  const Place& place = kPlaces[static_cast<int>(kind)];
  // A relative base directory is no base directory and is passed over.
  if (const char* base = std::getenv(place.variable); base && base[0] == '/') return base;
  std::string home = homeDirectory();
  // With XDG_CACHE_HOME unset and HOME=/home/u, the cache goes to /home/u/.cache.
  return home.empty() ? std::string() : home + "/" + place.underHome;
}

std::optional<std::string> executablePath() {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program.string();
}

}  // namespace vx::host
