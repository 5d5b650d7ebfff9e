/*
 * Steps a 24-bit seed and scales it to a fraction. Reseeding keeps the seed's low byte, so the
 * sequence after it also depends on earlier draws.
 */
#include "state/random_generator.h"

#include <cstring>

namespace vx {

void RandomGenerator::reseed(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  auto word = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFFu);
  seed_ = (seed_ & 0xFFu) | (word << 8);
}

Single RandomGenerator::nextRandom() {
  seed_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * 16598013u + 12820163u) &
                                     0xFFFFFFu);
  // A Single holds 24 bits exactly, so the result stays below 1.
  return static_cast<Single>(seed_) / 16777216.0f;
}

}  // namespace vx
