// Every test process runs with a HOME and XDG directories (on Windows, %APPDATA% and
// %LOCALAPPDATA%) of its own, made empty at the start and removed at the end: what the tests, the
// programs they start and the libraries those load (a sound client's runtime links, a config file
// read) keep there never meets the user's own files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace vx::testing {
namespace {

class ScratchHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_.emplace();
    const std::string& home = home_->path();
    setVariable("HOME", home);
    setVariable("XDG_CONFIG_HOME", home + "/.config");
    setVariable("XDG_DATA_HOME", home + "/.local/share");
    setVariable("XDG_STATE_HOME", home + "/.local/state");
    setVariable("XDG_CACHE_HOME", home + "/.cache");
    setVariable("USERPROFILE", home);
    setVariable("APPDATA", home + "/AppData/Roaming");
    setVariable("LOCALAPPDATA", home + "/AppData/Local");
  }
  void TearDown() override { home_.reset(); }

 private:
  std::optional<TempDirectory> home_;
};

[[maybe_unused]] ::testing::Environment* const kScratchHome =
    ::testing::AddGlobalTestEnvironment(new ScratchHome);

}  // namespace
}  // namespace vx::testing
