#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace vx::testing {

// Makes a directory the current one (and $PWD) until the end of the scope.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (const char* pwd = std::getenv("PWD")) previousPwd_ = pwd;
    std::filesystem::current_path(path, error);
    if (error) std::abort();
    setVariable("PWD", path);
  }
  ~CurrentDirectory() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (error) std::abort();
    if (previousPwd_)
      setVariable("PWD", *previousPwd_);
    else
      removeVariable("PWD");
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::optional<std::string> previousPwd_;
};

// A temporary directory that is the current one for the test's length.
struct InTemporaryDirectory {
  TempDirectory directory;
  CurrentDirectory current{directory.path()};
};

}  // namespace vx::testing
