#pragma once

#include "core/raster/device_canvas.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// How a library shape is drawn: which kind, the outline pen, the fill brush,
// and the optional vertical gradient that replaces the brush.
struct ShapeStyle {
  int Kind = 0;  // a LibraryShapeKind, 0..68
  ColorRef PenColor = 0;
  int PenWidth = 1;  // pixels; 0 (or less) draws a one-pixel outline in a full frame
  ColorRef BrushColor = 0xFFFFFF;
  morvelo::BrushStyle BrushStyle = morvelo::BrushStyle::Solid;
  // Fill with 256 bands from BrushColor at the top of the bounds to
  // GradientColor at the bottom, cut to the shape's area; the outline is then
  // drawn with a clear brush.
  bool Gradient = false;
  ColorRef GradientColor = 0;
};

// The colour of gradient band `band` (0..255) from `start` to `end`: per
// channel start + band * (end - start) / 255, rounded to nearest. Band 0 is
// `start`, band 255 is `end`.
ColorRef GradientBandColor(ColorRef start, ColorRef end, int band);

// Paints the shape scaled to `bounds` (canvas pixels, Right and Bottom
// excluded) on `dc`, over what is there, with opaque pixels, nothing outside
// `bounds` or the canvas's clip region. Every part of a multi-part kind is
// filled in turn, so without a gradient a later part covers an earlier one.
// The canvas's pen, brush, fill rule and clip are left as they were.
// Empty bounds draw nothing. A kind outside 0..68 is an error and draws
// nothing.
Status PaintLibraryShape(DeviceCanvas& dc, const Rect& bounds, const ShapeStyle& style);

// PaintLibraryShape on the bitmap's own device canvas.
Status PaintLibraryShape(Bitmap32& target, const Rect& bounds, const ShapeStyle& style);

}  // namespace morvelo
