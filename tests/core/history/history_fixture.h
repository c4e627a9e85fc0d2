#pragma once

// Strokes and pictures the history tests share.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/wide_line.h"

namespace morvelo::history_test {

inline constexpr Color32 kInk = 0xFF010000u;

// The pixels of `bitmap`, for comparing states exactly.
inline std::vector<Color32> PixelsOf(const Bitmap32& bitmap) {
  return std::vector<Color32>(bitmap.Bits(),
                              bitmap.Bits() + size_t(bitmap.Width()) * bitmap.Height());
}

// Runs `draw` on `bitmap` and returns the rectangle the bitmap reported
// changed, as the drawing engine gives it to the history at a step's end.
template <typename Draw>
Rect ChangedBy(Bitmap32& bitmap, Draw draw) {
  Rect changed;
  bitmap.SetChangeHandler([&](const Rect& r) { changed = r; });
  bitmap.BeginChanges();
  draw();
  bitmap.EndChanges();
  bitmap.SetChangeHandler({});
  return changed;
}

// An ordinary brush stroke: about 200 pixels along a gentle curve, 10 to 20
// pixels wide, anti-aliased, somewhere on the bitmap. Returns the changed
// rectangle.
inline Rect DrawStroke(Bitmap32& bitmap, std::mt19937& random, Color32 ink = kInk) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double angle = unit(random) * 6.2832;
  const double bend = (unit(random) - 0.5) * 0.8;
  const float width = float(10.0 + unit(random) * 10.0);
  double x = unit(random) * bitmap.Width();
  double y = unit(random) * bitmap.Height();
  FixedPointList points;
  constexpr int kPoints = 9;
  for (int i = 0; i < kPoints; ++i) {
    points.push_back(MakeFixedPoint(x, y));
    const double a = angle + bend * i / kPoints;
    x += std::cos(a) * 200.0 / (kPoints - 1);
    y += std::sin(a) * 200.0 / (kPoints - 1);
  }
  WideLine line;
  line.SetEndStyle(LineEndStyle::Round);
  line.SetLinePoints(points);
  return ChangedBy(bitmap, [&] { line.DrawWideLine(&bitmap, ink, width, 0); });
}

// Pixels that differ everywhere, so that no tile is uniform or compresses.
inline void FillNoise(Bitmap32& bitmap, uint32_t seed) {
  std::mt19937 random(seed);
  for (int y = 0; y < bitmap.Height(); ++y) {
    Color32* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) row[x] = Color32(random()) | 0xFF000000u;
  }
}

}  // namespace morvelo::history_test
