#pragma once

#include <cstdint>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// The linear congruential generator behind the airbrush: the seed becomes
// seed * 134775813 + 1 (mod 2^32), and Random(k) is the upper half of the
// 64-bit product seed * k, so 0 <= Random(k) < k.
class SprayRandom {
 public:
  explicit SprayRandom(uint32_t seed = 0) : m_seed(seed) {}
  void Seed(uint32_t seed) { m_seed = seed; }
  uint32_t SeedValue() const { return m_seed; }
  // A uniform integer in 0..k-1; 0 for k <= 0.
  int32_t Random(int32_t k);

 private:
  uint32_t m_seed;
};

// Radius of a spray of `n` dots: n * 0.65 rounded half to even, with 0.65
// held slightly low as extended precision keeps it (10 gives 6).
int SprayRadius(int n);

// The offsets from the centre at which one spray of `n` dots writes, in
// order: n + 1 tries, each landing at most one dot strictly inside the disc
// of SprayRadius(n). Offsets run from -(r-1) to r-1 on each axis.
std::vector<Point> SprayOffsets(int n, SprayRandom& random);

// A seed from a high-resolution clock, for reseeding before each spray.
uint32_t ClockSeed();

}  // namespace morvelo
