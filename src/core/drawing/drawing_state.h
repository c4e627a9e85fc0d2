#pragma once

#include <cstdint>

#include "core/palettes/palette_colors.h"
#include "core/system/types.h"

namespace morvelo {

// Where the brush pen's last segment ended and how wide it was there: the
// next segment of a stroke starts from it.
struct BrushTrail {
  float X = 0;  // canvas pixels
  float Y = 0;
  float Width = 0;  // pixels
};

// The drawing state the tools share. The initial values are those of a
// window created without a settings file; the window then loads `PenSize`,
// `ColorIndex`/`CurrentColor` and `FillStyle` from the settings.
struct DrawingState {
  uint8_t PenSize = 2;  // 1..8 from the digit keys and the size palette
  ColorRef CurrentColor = PaletteColors[kPaletteDefaultIndex];
  uint8_t ColorIndex = kPaletteDefaultIndex;
  uint8_t FillStyle = 0;  // 0..7 (fill_styles.h): rectangles, circles, fills, library shapes
  uint8_t ShapeKind = 0;  // the library shape to place, 0..68
  bool ShapeGradient = false;
  ColorRef ShapeGradientColor = 0xFFFFFF;  // where a library shape's gradient ends
  // The pressure of the latest pen input, round(pressure x 2047); the brush
  // pen takes it for input without pressure of its own.
  uint16_t PenPressure = 0;
  BrushTrail Trail;
};

}  // namespace morvelo
