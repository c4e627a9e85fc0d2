#pragma once

#include <cstdint>

namespace morvelo {

// User-interface colour: red in bits 0-7, green 8-15, blue 16-23. A negative
// value names a system colour by its low byte. Black ink is stored as 1.
using ColorRef = int32_t;

// Pixel: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; alpha 255 is
// opaque.
using Color32 = uint32_t;

inline constexpr int RedOf(ColorRef c) { return c & 0xFF; }
inline constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
inline constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }
inline constexpr ColorRef RGBColor(int r, int g, int b) {
  return ColorRef((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Defined in core/system/system_colors.cpp.
ColorRef SystemColor(int index);

// An opaque pixel of the same red, green and blue. A negative colour names a
// system colour by its low byte and is looked up first.
inline constexpr Color32 ToColor32(ColorRef c) {
  if (c < 0) c = SystemColor(c & 0xFF);
  return 0xFF000000u | (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) |
         uint32_t(BlueOf(c));
}
inline constexpr Color32 MakeColor32(int r, int g, int b, int a = 255) {
  return (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
         uint32_t(b & 0xFF);
}

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle of pixels: Right and Bottom are exclusive.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(Point p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixels both rectangles cover; empty when they share none.
inline constexpr Rect IntersectRects(const Rect& a, const Rect& b) {
  return Rect{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
              a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline constexpr Rect UniteRects(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
              a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

// Whether every pixel of `inner` lies in `outer` (edges compared as given).
inline constexpr bool ContainsRect(const Rect& outer, const Rect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

inline constexpr Rect MakeRect(int left, int top, int right, int bottom) {
  return Rect{left, top, right, bottom};
}

// The same rectangle with Left <= Right and Top <= Bottom: corners given in
// any order (a drag up and to the left) name the rectangle between them.
inline constexpr Rect NormalizeRect(const Rect& r) {
  return Rect{r.Left < r.Right ? r.Left : r.Right, r.Top < r.Bottom ? r.Top : r.Bottom,
              r.Left < r.Right ? r.Right : r.Left, r.Top < r.Bottom ? r.Bottom : r.Top};
}

}  // namespace morvelo
