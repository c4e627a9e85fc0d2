#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/system/types.h"

namespace morvelo {

// Which kind of device produced a pointer input.
enum class PointerSource : uint8_t { Mouse, Pen, Touch };

// Buttons held during a pointer input, as bits of InputPoint::Buttons.
inline constexpr uint8_t kButtonLeft = 1;  // also the pen tip and a touch
inline constexpr uint8_t kButtonRight = 2;
inline constexpr uint8_t kButtonMiddle = 4;

// Where a pointer input stands in a stroke. Hover moves are moves with no
// button held.
enum class PointerPhase : uint8_t { Press, Move, Release };

// One pointer input in canvas coordinates: what the canvas view hands to the
// tools for every mouse, pen and touch event, converted once. Positions keep
// their sub-pixel part; a tool rounds them where its drawing rule works in
// whole pixels (WholePixel).
struct InputPoint {
  double X = 0;  // canvas pixels, left to right
  double Y = 0;  // canvas pixels, top to bottom
  // 0 (no pressure) to 1 (full pressure); absent for devices without
  // pressure (mouse, touchpad, most touch screens).
  std::optional<float> Pressure;
  float TiltX = 0;  // degrees, -60..60; 0 for devices without tilt
  float TiltY = 0;
  double TimeMs = 0;  // milliseconds on a monotonic clock
  PointerSource Source = PointerSource::Mouse;
  uint8_t Buttons = 0;  // kButton... bits held after this input
};

// The canvas pixel a tool with a whole-pixel rule (lines, shapes, fills, the
// eraser, the pencil) works at: each coordinate rounded to the nearest
// integer, halves upwards, held inside +-2^30 so that wild positions of a
// captured pointer stay valid ints. A position of exactly k names pixel k.
inline Point WholePixel(const InputPoint& point) {
  auto round = [](double v) {
    constexpr double kLimit = 1 << 30;
    if (std::isnan(v)) return 0;
    return int(std::floor((v < -kLimit ? -kLimit : v > kLimit ? kLimit : v) + 0.5));
  };
  return Point{round(point.X), round(point.Y)};
}

// A pen's pressure in the driver's range the pen tools' widths are defined
// in: round(pressure x 2047), pressure held to 0..1 (NaN counts as 0).
inline uint16_t RawPenPressure(float pressure) {
  if (!(pressure > 0)) return 0;
  return uint16_t(std::lround(std::min(double(pressure), 1.0) * 2047.0));
}

}  // namespace morvelo
