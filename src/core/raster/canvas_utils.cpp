#include "core/raster/canvas_utils.h"

#include <algorithm>

#include "core/raster/bitmap32.h"

namespace morvelo {

TGeometricPen CreateDashPen(int width, TColor colour) {
  return TGeometricPen{colour, std::max(width, 1), TPenStyle::psDash, TPenEndCap::Flat};
}

void DrawCanvasLine(TBitmap32& bitmap, TPoint from, TPoint to, int width) {
  TDeviceCanvas& canvas = bitmap.DeviceCanvas();
  canvas.Pen().SetWidth(width);
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
}

}  // namespace morvelo
