#pragma once

#include <vector>

#include "core/raster/polygon_fill.h"
#include "core/teaching/cell_transform.h"
#include "core/teaching/stroke_outline.h"

namespace morvelo {

// Appends the contours of `outline`, placed by `cell`, to `contours` in canvas
// pixels: each M starts a contour, which ends closed. Curves become straight
// pieces that stay within `tolerance` pixels (> 0) of the curve.
void FlattenOutline(const StrokeOutline& outline, const CellTransform& cell, double tolerance,
                    std::vector<PolygonContour>& contours);

}  // namespace morvelo
