/*
 * Rounds each floating-point edge to a whole pixel, first clamped to ±2^30 so that the conversion
 * to int stays in range.
 */
#include "core/canvas/float_rect.h"

#include <algorithm>
#include <cmath>

namespace morvelo {

namespace {

int RoundEdge(double v) {
  constexpr double kLimit = 1 << 30;
  return int(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

Rect RoundRect(const FloatRect& r) {
  return Rect{RoundEdge(r.Left), RoundEdge(r.Top), RoundEdge(r.Right), RoundEdge(r.Bottom)};
}

}  // namespace morvelo
