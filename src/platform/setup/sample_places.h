#pragma once

#include <string>
#include <vector>

namespace vx {

// Where the installed sample pair (vx.dat, vx.ph) may be for the program at `program`, the first
// found wins; with no program's path, where an install puts it.
std::vector<std::string> samplePlaces(const std::string* program);

}  // namespace vx
