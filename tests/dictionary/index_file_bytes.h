#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dictionary/compiled_index.h"

namespace vx::testing {

// A compiled index file's bytes, read whole to be looked at or forged, and written back the way
// the program writes one: to a new file renamed into place, so that a run that has the old one
// mapped keeps it as it was.
class IndexFileBytes {
 public:
  explicit IndexFileBytes(std::string path) : path_(std::move(path)) {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    bytes_ = read.str();
    if (bytes_.size() < sizeof(IndexHeader)) throw std::runtime_error("no index: " + path_);
    std::memcpy(&header, bytes_.data(), sizeof header);
    layout = *layoutOf(header);
  }

  // The items of T from `offset` on, in the bytes read.
  template <typename T>
  T* array(std::uint64_t offset) {
    return reinterpret_cast<T*>(bytes_.data() + offset);
  }
  std::string& bytes() { return bytes_; }

  void write() {
    std::memcpy(bytes_.data(), &header, sizeof header);
    std::string temporary = path_ + ".forged";
    std::ofstream(temporary, std::ios::binary) << bytes_;
    std::filesystem::rename(temporary, path_);
  }

  IndexHeader header;
  IndexLayout layout;

 private:
  std::string path_;
  std::string bytes_;
};

// Rewrites the file in place with bytes of the same size, and gives it back its modification
// time, as a copy that keeps times would.
inline void rewriteKeepingTimes(const std::string& path, const std::string& bytes) {
  struct stat before;
  if (::stat(path.c_str(), &before) != 0 ||
      static_cast<std::size_t>(before.st_size) != bytes.size())
    throw std::runtime_error("no table of that size: " + path);
  int fd = ::open(path.c_str(), O_WRONLY);
  if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot rewrite " + path);
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  ::futimens(fd, times);
  ::close(fd);
}

}  // namespace vx::testing
