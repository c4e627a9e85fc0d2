#pragma once

// The core's new type names, for the teaching code written against them while
// the rest of the tree still carries the old ones. Included only by the
// teaching files; deleted when the tree is renamed.

#include "core/raster/bitmap32.h"
#include "core/raster/polygon_fill.h"
#include "core/system/types.h"

namespace morvelo {

using Bitmap32 = TBitmap32;
using ColorRef = TColor;
using Rect = TRect;
using FloatPoint = TFloatPoint;
using PolygonContour = TPolygonContour;
using PolygonFiller = TPolygonFiller;
using PixelTarget = TPixelTarget;

}  // namespace morvelo
