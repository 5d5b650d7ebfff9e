#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "state/big5_literal.h"

// Header only and free of the test framework: the fuzz targets use it too.

namespace vx::testing {

// A directory of its own under the system's temporary one, removed with all it holds at the end.
class TempDirectory {
 public:
  // Made only where no file was, as mkdtemp makes it, and for its user alone.
  TempDirectory() {
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
      std::filesystem::path path = std::filesystem::temp_directory_path() /
                                   ("vx-test-" + std::to_string(names() % 1000000000));
      if (!std::filesystem::create_directory(path)) continue;
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      path_ = path.string();
    }
    if (path_.empty()) throw std::runtime_error("no temporary directory");
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(pathOf(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return readFile(pathOf(name)); }
  static std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  // The pair of files a run loads at its start; by default one record and no data directory.
  void writeWordTable(const std::string& table = big5("student,      學生\r\n").str(),
                      const std::string& dataDir = "\"\"\r\n") const {
    write("vx.dat", table);
    write("vx.ph", dataDir);
  }

 private:
  std::string path_;
};

// A directory that holds the one-word table before anything else is made, so a program started
// in it finds the table at once.
struct TableDirectory : TempDirectory {
  TableDirectory() { writeWordTable(); }
};

}  // namespace vx::testing
