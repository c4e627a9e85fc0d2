#pragma once

#include <optional>

#include "core/raster/device_canvas.h"

namespace morvelo {

// Fill styles 0..7 as kept in the drawing state's FillStyle and the
// setting "ShapeBrushStyle": none, solid, then six hatches.
inline constexpr int kFillStyleCount = 8;

// The brush style of a fill style, or nothing for a number outside 0..7.
//   0 BrushStyle::Clear, 1 BrushStyle::Solid, 2 BrushStyle::BackwardDiagonal (/), 3
//   BrushStyle::Cross, 4 BrushStyle::DiagonalCross, 5 BrushStyle::ForwardDiagonal (\), 6
//   BrushStyle::Horizontal, 7 BrushStyle::Vertical
std::optional<BrushStyle> FillStyleBrush(int fill_style);

// Sets the brush's style for `fill_style`; a number outside 0..7 leaves the
// brush unchanged. Because setting a clear brush's colour makes it solid,
// callers that must keep "no fill" set the colour first and this last.
void ApplyFillStyle(Brush& brush, int fill_style);

}  // namespace morvelo
