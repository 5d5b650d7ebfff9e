#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_directory.h"

namespace vx::testing {

// Makes a directory the current one (and $PWD) until the end of the scope.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) {
    char* cwd = getcwd(nullptr, 0);
    previous_ = cwd ? cwd : "/";
    std::free(cwd);
    if (const char* pwd = std::getenv("PWD")) previousPwd_ = pwd;
    if (chdir(path.c_str()) != 0) std::abort();
    setenv("PWD", path.c_str(), 1);
  }
  ~CurrentDirectory() {
    if (chdir(previous_.c_str()) != 0) std::abort();
    if (previousPwd_)
      setenv("PWD", previousPwd_->c_str(), 1);
    else
      unsetenv("PWD");
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
  std::optional<std::string> previousPwd_;
};

// A temporary directory that is the current one for the test's length.
struct InTemporaryDirectory {
  TempDirectory directory;
  CurrentDirectory current{directory.path()};
};

}  // namespace vx::testing
