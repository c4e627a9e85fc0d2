#pragma once

#include <cstddef>
#include <cstdint>

namespace morvelo {

// The tools the tool bar, the tool column, the shape chooser and the
// shortcut keys choose (ToolController::SelectTool). Each has one entry in
// the tool table (tools/tool_table.cpp).
enum class ToolChoice : uint8_t {
  Pointer,      // no drawing; drags the frame of a lifted piece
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
  LibraryShape,  // the shape chosen in the shape chooser ("常用图形")
};

inline constexpr size_t kToolChoiceCount = size_t(ToolChoice::LibraryShape) + 1;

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

}  // namespace morvelo
