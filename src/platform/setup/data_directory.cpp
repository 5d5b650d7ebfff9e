#include "platform/setup/data_directory.h"

#include <optional>

#include "host/environment.h"
#include "host/file.h"
#include "host/file_system.h"
#include "platform/setup/sample_places.h"

namespace vx {

namespace {

constexpr const char* kTableFiles[] = {"vx.dat", "vx.ph"};

bool exists(const std::string& path) { return host::statusOf(path).ok(); }

bool holdsSample(const std::string& directory) {
  for (const char* name : kTableFiles)
    if (!exists(directory + "/" + name)) return false;
  return true;
}

// The program's directory under the user's base directory of the kind.
std::string programDirectory(host::UserFiles kind) {
  std::string base = host::userBaseDirectory(kind);
  return base.empty() ? std::string() : base + "/vx-dos";
}

std::string userDirectory() { return programDirectory(host::UserFiles::Data); }

std::string fileIn(const std::string& directory, const char* name) {
  return directory.empty() ? std::string() : directory + "/" + name;
}

// Copies `from` to `to` through a temporary file linked into place, so that a run starting at the
// same moment never reads half a file, and a file that appeared meanwhile is kept.
host::Outcome copyNewFile(const std::string& from, const std::string& to) {
  host::Result<host::File> source = host::File::open(from, {});
  if (!source) return source.problem();
  host::Result<std::string> bytes = source->readAll();
  if (!bytes) return bytes.problem();
  host::Result<host::File> target = host::File::createNew(to + ".");
  if (!target) return target.problem();
  host::Outcome problem = target->write(*bytes);
  if (!problem) problem = target->takeNewFileMode();
  if (!problem) problem = target->sync();
  if (!problem) problem = host::linkUnlessThere(target->name(), to);
  host::remove(target->name());
  return problem;
}

std::string problemWith(const std::string& what, const host::Problem& problem) {
  return "vx-dos: " + what + ": " + problem.reason;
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
  if (host::Outcome problem = host::makePrivateDirectories(user))
    return problemWith("cannot make " + user, *problem);
  // The directory becomes the user's table here; one an install made on its way to the sample
  // below it (share/vx-dos/sample) was made as open as the install's umask left it.
  if (!exists(user + "/vx.dat")) {
    host::Result<host::FileStatus> status = host::statusOf(user);
    if (status && status->ownedByUser && status->othersMayReach)
      if (host::Outcome problem = host::makePrivate(user))
        return problemWith("cannot make " + user + " private", *problem);
  }
  for (const char* name : kTableFiles) {
    std::string target = user + "/" + name;
    if (exists(target)) continue;
    if (host::Outcome problem = copyNewFile(sample + "/" + name, target))
      return problemWith("cannot make " + target, *problem);
  }
  return {};
}

}  // namespace

std::string indexCacheDirectory() { return programDirectory(host::UserFiles::Cache); }

std::string configFilePath() { return fileIn(programDirectory(host::UserFiles::Config), "config"); }

std::string historyFilePath() {
  return fileIn(programDirectory(host::UserFiles::State), "history");
}

DataPlaces hostDataPlaces(std::string named) {
  std::optional<std::string> program = host::executablePath();
  return {std::move(named), userDirectory(), samplePlaces(program ? &*program : nullptr)};
}

DataChoice chooseDataDirectory(const DataPlaces& places) {
  if (!places.named.empty()) return {places.named, {}};
  if (exists("vx.dat") || places.user.empty()) return {".", {}};
  std::string problem = furnish(places.user, places.samples);
  return {exists(places.user + "/vx.dat") ? places.user : ".", problem};
}

}  // namespace vx
