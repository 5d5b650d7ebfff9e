#include "platform/setup/data_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/files/file_access.h"
#include "runtime/files/file_modes.h"

namespace vx {

namespace {

constexpr const char* kTableFiles[] = {"vx.dat", "vx.ph"};

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool holdsSample(const std::string& directory) {
  for (const char* name : kTableFiles)
    if (!exists(directory + "/" + name)) return false;
  return true;
}

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// The program's directory under the base directory `variable` names, else under `underHome`
// in the home directory; a relative base directory is no base directory and is passed over.
std::string programDirectory(const char* variable, const char* underHome) {
  if (const char* base = std::getenv(variable); base && base[0] == '/')
    return std::string(base) + "/vx-dos";
  std::string home = homeDirectory();
  return home.empty() ? std::string() : home + "/" + underHome + "/vx-dos";
}

std::string userDirectory() { return programDirectory("XDG_DATA_HOME", ".local/share"); }

std::string fileIn(const std::string& directory, const char* name) {
  return directory.empty() ? std::string() : directory + "/" + name;
}

bool copyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (!writeWholly(to, std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
  }
}

// Copies `from` to `to` through a temporary file linked into place, so that a run starting at the
// same moment never reads half a file, and a file that appeared meanwhile is kept.
bool copyNewFile(const std::string& from, const std::string& to) {
  int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  std::string temporary = to + ".XXXXXX";
  int target = ::mkstemp(temporary.data());
  bool copied = target >= 0 && copyBytes(source, target) && ::fchmod(target, newFileMode()) == 0 &&
                ::fsync(target) == 0;
  int error = errno;
  ::close(source);
  if (target < 0) return false;
  ::close(target);
  if (copied && ::link(temporary.c_str(), to.c_str()) != 0 && errno != EEXIST) {
    error = errno;
    copied = false;
  }
  ::unlink(temporary.c_str());
  errno = error;
  return copied;
}

std::string problemWith(const std::string& what) {
  return "vx-dos: " + what + ": " + std::strerror(errno);
}

// Gives the user's directory the sample's files it lacks; a line saying why when that fails.
std::string furnish(const std::string& user, const std::vector<std::string>& samples) {
  std::string sample;
  for (const std::string& candidate : samples)
    if (holdsSample(candidate)) {
      sample = candidate;
      break;
    }
  if (sample.empty()) {
    if (exists(user + "/vx.dat")) return {};
    return "vx-dos: no word table in " + user + " and no installed sample to copy there";
  }
  if (!makePrivateDirectories(user)) return problemWith("cannot make " + user);
  // The directory becomes the user's table here; one an install made on its way to the sample
  // below it (share/vx-dos/sample) was made as open as the install's umask left it.
  struct stat info;
  if (!exists(user + "/vx.dat") && ::stat(user.c_str(), &info) == 0 && info.st_uid == ::geteuid() &&
      (info.st_mode & 077) != 0 && ::chmod(user.c_str(), 0700) != 0)
    return problemWith("cannot make " + user + " private");
  for (const char* name : kTableFiles) {
    std::string target = user + "/" + name;
    if (exists(target)) continue;
    if (!copyNewFile(sample + "/" + name, target)) return problemWith("cannot make " + target);
  }
  return {};
}

}  // namespace

std::string indexCacheDirectory() { return programDirectory("XDG_CACHE_HOME", ".cache"); }

std::string configFilePath() {
  return fileIn(programDirectory("XDG_CONFIG_HOME", ".config"), "config");
}

std::string historyFilePath() {
  return fileIn(programDirectory("XDG_STATE_HOME", ".local/state"), "history");
}

DataPlaces hostDataPlaces(std::string named) {
  DataPlaces places{std::move(named), userDirectory(), {}};
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto bin = program.parent_path();
    places.samples.push_back((bin.parent_path() / "share/vx-dos/sample").string());
#ifdef VX_BUILD_DIR
    if (std::filesystem::equivalent(bin, VX_BUILD_DIR, error))
      places.samples.push_back(VX_SOURCE_SAMPLE_DIR);
#endif
  }
#ifdef VX_INSTALL_SAMPLE_DIR
  places.samples.push_back(VX_INSTALL_SAMPLE_DIR);
#endif
  return places;
}

DataChoice chooseDataDirectory(const DataPlaces& places) {
  if (!places.named.empty()) return {places.named, {}};
  if (exists("vx.dat") || places.user.empty()) return {".", {}};
  std::string problem = furnish(places.user, places.samples);
  return {exists(places.user + "/vx.dat") ? places.user : ".", problem};
}

}  // namespace vx
