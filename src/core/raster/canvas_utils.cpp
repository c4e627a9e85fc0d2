/*
 * Two drawing helpers: one returns a dashed geometric pen value, and the other draws a line on a
 * bitmap's device canvas after setting its pen width.
 */
#include "core/raster/canvas_utils.h"

#include <algorithm>

#include "core/raster/bitmap32.h"

namespace morvelo {

GeometricPen CreateDashPen(int width, ColorRef colour) {
  return GeometricPen{colour, std::max(width, 1), PenStyle::Dash, PenEndCap::Flat};
}

void DrawCanvasLine(Bitmap32& bitmap, Point from, Point to, int width) {
  DeviceCanvas& canvas = bitmap.Canvas();
  canvas.Pen().SetWidth(width);
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
}

}  // namespace morvelo
