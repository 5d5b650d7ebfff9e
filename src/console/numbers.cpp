/*
 * Number conversions and the random generator, whose 24-bit seed is its whole state.
 */
#include "console/numbers.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "console/errors.h"

namespace vx {

int toInteger(double value) {
  double rounded = std::nearbyint(value);  // the default rounding mode is half to even
  // Written as a negated range test so that NaN, which fails both comparisons, also raises
  // Overflow.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) raiseError(ErrorCode::Overflow);
  return static_cast<int>(rounded);
}

Single floorOf(double value) { return std::floor(static_cast<Single>(value)); }

double numericValue(const Big5Text&) { throw std::logic_error("numericValue not built yet"); }

void RandomGenerator::reseed(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The seed's low byte survives, so the result depends on earlier draws: from the initial seed,
  // 1.0 gives word 0x3FF0 and seed 0x3FF000.
  auto word = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFFu);
  seed_ = (seed_ & 0xFFu) | (word << 8);
}

Single RandomGenerator::nextRandom() {
  seed_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * 16598013u + 12820163u) &
                                     0xFFFFFFu);
  // Single holds 24 bits exactly, so the result stays below 1.
  return static_cast<Single>(seed_) / 16777216.0f;
}

}  // namespace vx
