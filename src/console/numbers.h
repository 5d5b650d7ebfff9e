#pragma once

#include <cstdint>

#include "state/big5_text.h"
#include "state/dialogue_state.h"

namespace vx {

// Round half to even into a signed 16-bit whole number; out of range is the overflow error.
int toInteger(double value);
// The largest whole number not above the value (a double is first rounded to single).
Single floorOf(double value);
// The double-precision value of the number at the start of a text.
double numericValue(const Big5Text& text);

// The run's random generator: a 24-bit linear congruential sequence.
class RandomGenerator {
 public:
  void reseed(double value);
  Single nextRandom();
  std::uint32_t seed() const { return seed_; }

 private:
  std::uint32_t seed_ = 327680;
};

}  // namespace vx
