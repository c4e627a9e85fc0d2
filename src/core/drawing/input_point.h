#pragma once

#include <cstdint>
#include <optional>

namespace morvelo {

// Which kind of device produced a pointer input.
enum class PointerSource : uint8_t { Mouse, Pen, Touch };

// Buttons held during a pointer input, as bits of InputPoint::Buttons.
inline constexpr uint8_t kButtonLeft = 1;  // also the pen tip and a touch
inline constexpr uint8_t kButtonRight = 2;
inline constexpr uint8_t kButtonMiddle = 4;

// One pointer input in canvas coordinates: what the canvas view hands to the
// tools for every mouse, pen and touch event, converted once. Positions keep
// their sub-pixel part; a tool rounds them where its drawing rule works in
// whole pixels.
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

}  // namespace morvelo
