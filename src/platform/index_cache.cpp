#include "platform/index_cache.h"

#include <cstdlib>

namespace vx {

std::string indexCacheDirectory() {
  // A relative cache home is to be ignored, as if it were not set.
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome && cacheHome[0] == '/') return std::string(cacheHome) + "/vx-dos";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/vx-dos";
  return {};
}

}  // namespace vx
