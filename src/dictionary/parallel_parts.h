#pragma once

#include <cstddef>
#include <functional>

namespace vx {

// How many parts `total` units of work are cut into: one for each core (eight at most), each of
// `perPart` units at least.
unsigned partsFor(std::size_t total, std::size_t perPart);

// Runs `work` for each part from 0 to `parts` - 1, each after the first on a thread of its own
// (on this one where no thread can be started), and returns when all are done.
void runInParts(unsigned parts, const std::function<void(unsigned)>& work);

}  // namespace vx
