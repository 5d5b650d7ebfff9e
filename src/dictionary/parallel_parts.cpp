/*
 * Splits work and runs it: the calling thread does part 0 itself and joins the started threads
 * before returning.
 */
#include "dictionary/parallel_parts.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace vx {

namespace {

constexpr unsigned kMostParts = 8;

}  // namespace

unsigned partsFor(std::size_t total, std::size_t perPart) {
  // The core count is 0 where it is unknown.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With 4 cores, 10 units at 4 a part give min(4, 8, 3) = 3.
  return static_cast<unsigned>(
      std::min<std::size_t>({cores, kMostParts, total / std::max<std::size_t>(perPart, 1) + 1}));
}

void runInParts(unsigned parts, const std::function<void(unsigned)>& work) {
  std::vector<std::thread> threads;
  for (unsigned part = 1; part < parts; ++part) {
    try {
      threads.emplace_back(work, part);
    } catch (const std::system_error&) {
      work(part);
    }
  }
  if (parts > 0) work(0);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace vx
