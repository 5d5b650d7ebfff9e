#pragma once

#include <string>

namespace vx {

// The user's cache directory for the word tables' compiled indexes: $XDG_CACHE_HOME/vx-dos, else
// ~/.cache/vx-dos; empty when the environment names neither.
std::string indexCacheDirectory();

}  // namespace vx
