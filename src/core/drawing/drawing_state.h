#pragma once

#include <cstdint>

#include "core/drawing/tool_ids.h"
#include "core/palettes/palette_colors.h"
#include "core/system/types.h"

namespace morvelo {

// The latest tablet packet: buttons (bit 0 is the pen tip), the position
// already mapped to canvas pixels, and the normal pressure in the device's
// own range.
struct TabletPacket {
  uint32_t Buttons = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t NormalPressure = 0;
};

// The drawing state every tool reads and writes. The initial values are those
// of a window created without a settings file; the window then loads
// `PenSize`, `ColorIndex`/`CurrentColor` and `ToolVariant` from the settings.
struct DrawingState {
  uint8_t PenSize = 2;     // 1..8 from the digit keys and the size palette
  uint8_t EraserSize = 0;  // 20: eraser squares; 0: area clear
  ColorRef CurrentColor = PaletteColors[kPaletteDefaultIndex];
  uint8_t ColorIndex = kPaletteDefaultIndex;
  ToolKind Tool = ToolKind::Pointer;
  uint8_t ToolVariant = 0;  // fill style 0..7, or the line kind for the line tool
  bool Dragging = false;
  uint8_t ShapeGradient = 0;
  Point StartPoint;    // where the drag began; for pens where the last segment ended
  Point CurrentPoint;  // the latest point of the drag
  Point LastEndPoint;  // end of the last previewed line
  uint8_t ShapeKind = 0;
  uint16_t PressureWidth = 0;  // extra pencil/fountain-pen width from pressure
  uint16_t PressureDivisor = kDivisorPencil;
  uint8_t BrushKind = kBrushKindPencil;
  float LastX = 0;  // last point of the brush stroke, canvas pixels
  float LastY = 0;
  float LastWidth = 0;  // brush width at that point
  bool PenDown = false;
  TabletPacket Packet;
};

}  // namespace morvelo
