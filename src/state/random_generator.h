#pragma once

#include <cstdint>

#include "state/single.h"

namespace vx {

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
