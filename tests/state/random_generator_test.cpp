/*
 * Checks the generator by its seed as well as by the values drawn, since a value is just the seed
 * divided by 2^24. Reseeding replaces the bits above the low byte and keeps that byte, so earlier
 * draws still influence what follows.
 */
#include "state/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace vx {
namespace {

TEST(RandomGeneratorTest, SequenceFromTheStartSeed) {
  RandomGenerator random;
  EXPECT_EQ(random.seed(), 327680u);
  const std::pair<std::uint32_t, Single> expected[] = {
      {11837123, 0.7055475f}, {8949370, 0.5334240f}, {9722709, 0.5795186f}};
  for (auto [seed, value] : expected) {
    Single r = random.nextRandom();
    EXPECT_EQ(random.seed(), seed);
    // Dividing by a power of two loses no digits, so this can be exact; the decimal values are
    // rounded and need a tolerance.
    EXPECT_EQ(r, static_cast<Single>(seed) / 16777216.0f);
    EXPECT_NEAR(r, value, 1e-7);
  }
}

TEST(RandomGeneratorTest, ReseedTakesTheHighWordsAndKeepsTheLowByte) {
  RandomGenerator random;
  random.reseed(1.0);
  // The top words of 1.0 are 3FF0, 0, 0: their XOR shifted by 8 gives 3FF000, over a low byte
  // still zero in 327680 (0x50000).
  EXPECT_EQ(random.seed(), 0x3FF000u);

  // One draw makes the low byte nonzero (0xC3), so its survival shows.
  random.nextRandom();
  std::uint32_t lowByte = random.seed() & 0xFF;
  random.reseed(0.0);
  EXPECT_EQ(random.seed(), lowByte);

  // bits 32-47 XOR bits 48-63; the lower 32 bits play no part
  double x;
  std::uint64_t bits = 0x1234ABCD00000000u;
  std::memcpy(&x, &bits, sizeof x);
  random.reseed(x);
  EXPECT_EQ(random.seed(), (0x1234u ^ 0xABCDu) << 8 | lowByte);
  bits |= 0xFFFFFFFFu;
  std::memcpy(&x, &bits, sizeof x);
  random.reseed(x);
  EXPECT_EQ(random.seed(), (0x1234u ^ 0xABCDu) << 8 | lowByte);
}

TEST(RandomGeneratorTest, SameClockReadingTwiceGivesDifferentDraws) {
  RandomGenerator random;
  double reading = 45296.78f;
  random.reseed(reading);
  Single first = random.nextRandom();
  random.reseed(reading);
  EXPECT_NE(random.nextRandom(), first);
}

TEST(RandomGeneratorTest, EveryDrawChangesTheLowByte) {
  RandomGenerator random;
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t before = random.seed() & 0xFF;
    random.nextRandom();
    ASSERT_NE(random.seed() & 0xFF, before) << i;
  }
}

}  // namespace
}  // namespace vx
