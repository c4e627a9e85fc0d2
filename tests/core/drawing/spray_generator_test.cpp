/*
 * Checks the spray generator. SprayRandom is a seeded linear congruential generator, and Random(k)
 * keeps the upper 32 bits of the next seed times k. SprayRadius turns a size into a radius, and
 * SprayOffsets draws a bounded set of dot offsets from a generator. The tests pin the exact
 * sequence, the bounds of every spray, and that equal seeds give equal sprays.
 */
#include "core/drawing/spray_generator.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(SprayRandomTest, FollowsTheLinearCongruentialRule) {
  SprayRandom random(0);
  // seed 0 -> 1: upper half of 1 * 100 is 0.
  EXPECT_EQ(random.Random(100), 0);
  EXPECT_EQ(random.SeedValue(), 1u);
  // seed 1 -> 134775814; 134775814 * 100 >> 32 = 3.
  EXPECT_EQ(random.Random(100), 3);
  EXPECT_EQ(random.SeedValue(), 134775814u);
  // A seed near the top maps near k.
  random.Seed(0xFFFFFFFFu);  // next: 0xFFFFFFFF * 134775813 + 1 (mod 2^32)
  const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  // The expected value repeats the rule by hand: the 32-bit product wraps, it is widened to 64
  // bits before scaling by 7, and the upper word is kept, so the result lies in 0..6.
  EXPECT_EQ(random.Random(7), int32_t((uint64_t(next) * 7) >> 32));
}

TEST(SprayRandomTest, RadiusOfTenDotsIsSix) {
  EXPECT_EQ(SprayRadius(10), 6);
  EXPECT_EQ(SprayRadius(20), 13);
}

TEST(SprayRandomTest, EverySprayLandsAtMostElevenDotsWithinFive) {
  for (uint32_t seed : {0u, 1u, 42u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    SprayRandom random(seed);
    for (int spray = 0; spray < 200; ++spray) {
      const auto dots = SprayOffsets(10, random);
      // At size 10 the cap is eleven dots, and the strict bound of 36 on the squared distance
      // keeps every dot inside radius 6, which is SprayRadius(10).
      ASSERT_LE(dots.size(), 11u);
      for (const Point& d : dots) {
        EXPECT_LE(std::abs(d.X), 5);
        EXPECT_LE(std::abs(d.Y), 5);
        EXPECT_LT(d.X * d.X + d.Y * d.Y, 36);
      }
    }
  }
}

TEST(SprayRandomTest, SameSeedSameSpray) {
  SprayRandom a(1234), b(1234);
  const auto first = SprayOffsets(10, a);
  const auto second = SprayOffsets(10, b);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
  // Each try draws exactly four numbers from the generator.
  SprayRandom c(1234);
  // After 44 single draws from the same seed, c matches a, so the spray drew exactly 44 numbers,
  // which is eleven tries.
  for (int i = 0; i < 44; ++i) c.Random(1);
  EXPECT_EQ(c.SeedValue(), a.SeedValue());
}

}  // namespace
}  // namespace morvelo
