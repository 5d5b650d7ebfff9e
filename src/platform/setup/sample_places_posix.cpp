#include <filesystem>

#include "platform/setup/sample_places.h"

namespace vx {

// Beside the installed program (bin/../share/vx-dos/sample), under the install prefix, or in the
// source tree for the program of the build tree.
std::vector<std::string> samplePlaces(const std::string* program) {
  std::vector<std::string> places;
  if (program) {
    std::error_code error;
    auto bin = std::filesystem::path(*program).parent_path();
    places.push_back((bin.parent_path() / "share/vx-dos/sample").string());
#ifdef VX_BUILD_DIR
    if (std::filesystem::equivalent(bin, VX_BUILD_DIR, error))
      places.push_back(VX_SOURCE_SAMPLE_DIR);
#endif
  }
#ifdef VX_INSTALL_SAMPLE_DIR
  places.push_back(VX_INSTALL_SAMPLE_DIR);
#endif
  return places;
}

}  // namespace vx
