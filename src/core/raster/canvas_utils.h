#pragma once

#include "core/raster/device_canvas.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// A geometric pen, dashed (dash three pen widths, gap one), with flat line
// ends and round joins, of `width` pixels (at least 1) in `colour`: the pen of
// the dashed line tool and of dashed courseware lines. Select it with
// Pen::UseGeometricPen; it needs no deleting.
GeometricPen CreateDashPen(int width, ColorRef colour);

// Sets the pen width of the bitmap's device canvas, moves its pen position to
// `from` and draws a canvas line to `to` (a one-pixel pen leaves `to` out).
// The pen position ends at `to`.
void DrawCanvasLine(Bitmap32& bitmap, Point from, Point to, int width);

}  // namespace morvelo
