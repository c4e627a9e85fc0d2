#pragma once

#include "core/system/types.h"

namespace morvelo {

// A rectangle with floating-point edges, in view pixels (right and bottom
// exclusive once rounded to pixels): where a layer is placed.
struct FloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

// The rectangle of whole pixels a placement covers: each edge rounded to the
// nearest integer, halves to even; wild values are held inside int.
Rect RoundRect(const FloatRect& r);

}  // namespace morvelo
