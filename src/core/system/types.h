#pragma once

#include <cstdint>

namespace morvelo {

// User-interface colour: red in bits 0-7, green 8-15, blue 16-23. A negative
// value names a system colour by its low byte. Black ink is stored as 1.
using TColor = int32_t;

// Pixel: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; alpha 255 is
// opaque.
using TColor32 = uint32_t;

inline constexpr int RedOf(TColor c) { return c & 0xFF; }
inline constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr TColor RGBColor(int r, int g, int b) {
  return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Defined in core/system/system_colors.cpp.
TColor SystemColor(int index);

// An opaque pixel of the same red, green and blue. A negative colour names a
// system colour by its low byte and is looked up first.
inline constexpr TColor32 ToColor32(TColor c) {
  if (c < 0) c = SystemColor(c & 0xFF);
  return 0xFF000000u | (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) |
         uint32_t(BlueOf(c));
}
inline constexpr TColor32 Color32(int r, int g, int b, int a = 255) {
  return (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
         uint32_t(b & 0xFF);
}

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle in the Windows sense: Right and Bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline constexpr TRect MakeRect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}

}  // namespace morvelo
