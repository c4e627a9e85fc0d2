#pragma once

#include <cstdint>

namespace morvelo {

// Values of the drawing state's `Tool`. The numbers are fixed; the gaps
// between them are unused.
enum class ToolKind : uint8_t {
  Pen = 0,   // pencil, fountain pen or brush pen, chosen by PressureDivisor
  Line = 3,  // straight lines, kind in ToolVariant
  Airbrush = 4,
  Rectangle = 5,
  Circle = 6,
  Text = 9,
  LibraryShape = 11,
  Eraser = 12,  // EraserSize 20: eraser squares; 0: area clear
  ColorFill = 13,
  AreaMove = 18,
  Pointer = 255,  // no drawing
};

// The tools the tool bar, the tool column and the shortcut keys choose
// (ToolController::SelectTool). Several choices share a ToolKind and differ
// in its variant: the three pens, the four lines, eraser and area clear.
enum class ToolChoice : uint8_t {
  Pointer,
  MediumBrush,  // "毛笔(中)"
  SmallBrush,   // "(小)"
  FountainPen,  // "钢笔"
  Pencil,       // "铅笔"
  Airbrush,     // "喷枪"
  Eraser,
  AreaClear,  // "区域清除"
  AreaMove,   // "区域移动"
  ColorFill,  // "颜色填充"
  DashedLine,
  StraightLine,
  VerticalLine,
  HorizontalLine,
  Rectangle,
  Circle,
  Text,
};

// Canvas cursors. The numbered ones are the custom cursors registered at
// start-up under those resource numbers.
enum class CanvasCursor : uint8_t {
  Default,
  Cross,
  TextBeam,
  Eraser = 81,
  Pen = 82,
  BrushPen = 87,
  FountainPen = 88,
  ColorFill = 89,
};

// `PressureDivisor` values; they also select the pen family.
inline constexpr uint16_t kDivisorPencil = 2047;
inline constexpr uint16_t kDivisorFountainPen = 680;
inline constexpr uint16_t kDivisorBrushMedium = 100;
inline constexpr uint16_t kDivisorBrushSmall = 200;

// `BrushKind`: which pen button is active for tablet input.
inline constexpr uint8_t kBrushKindPencil = 0;
inline constexpr uint8_t kBrushKindMedium = 1;
inline constexpr uint8_t kBrushKindSmall = 2;
inline constexpr uint8_t kBrushKindFountainPen = 3;

// `ToolVariant` values of the line tool.
inline constexpr uint8_t kLineDashed = 0;
inline constexpr uint8_t kLineFree = 1;
inline constexpr uint8_t kLineVertical = 2;
inline constexpr uint8_t kLineHorizontal = 3;

}  // namespace morvelo
