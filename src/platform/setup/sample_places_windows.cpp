#include <filesystem>

#include "platform/setup/sample_places.h"

namespace vx {

// The zip holds the sample in a folder beside vx-dos.exe.
std::vector<std::string> samplePlaces(const std::string* program) {
  if (!program) return {};
  return {(std::filesystem::path(*program).parent_path() / "sample").string()};
}

}  // namespace vx
