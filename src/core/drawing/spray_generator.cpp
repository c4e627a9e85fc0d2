#include "core/drawing/spray_generator.h"

#include <chrono>
#include <cmath>

namespace morvelo {

int32_t SprayRandom::Random(int32_t k) {
  m_seed = m_seed * 134775813u + 1u;
  if (k <= 0) return 0;
  return int32_t((uint64_t(m_seed) * uint64_t(uint32_t(k))) >> 32);
}

int SprayRadius(int n) {
  // 0.65 is not representable; the stored value lies a little below it, so
  // a product like 6.5 rounds down. nearbyint rounds the rest half to even.
  const long double kFactor = 0.65L - 1e-18L;
  return int(std::nearbyint(static_cast<long double>(n) * kFactor));
}

std::vector<Point> SprayOffsets(int n, SprayRandom& random) {
  std::vector<Point> dots;
  const int r = SprayRadius(n);
  for (int i = 0; i < n + 1; ++i) {
    const int a = random.Random(100);
    int g = random.Random(r);
    if (a < 50) g = -g;
    const int b = random.Random(100);
    int h = random.Random(r);
    if (b < 50) h = -h;
    if (g * g + h * h < r * r) dots.push_back(Point{g, h});
  }
  return dots;
}

uint32_t ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return uint32_t(uint64_t(ticks) ^ (uint64_t(ticks) >> 32));
}

}  // namespace morvelo
