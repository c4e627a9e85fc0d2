#pragma once

#include <vector>

#include "core/raster/region.h"
#include "core/system/types.h"

namespace morvelo {

// The drawing frame of a shape control: left, top, width and height of the
// area the outline is scaled to, in pixels of the control.
struct ShapeFrame {
  int L = 0;
  int T = 0;
  int W = 0;
  int H = 0;
};

// The frame of a `width` x `height` control drawn with a pen `pen_width`
// pixels wide: inset by half the pen (integer division), W and H shrunk by
// the pen less one (not at all for pen 0), and a centred square for
// LibraryShapeKind::Square, LibraryShapeKind::RoundSquare and LibraryShapeKind::Circle. Tiny
// controls with wide pens give zero or negative sizes; the painter copes with them.
ShapeFrame MakeShapeFrame(int kind, int width, int height, int pen_width);

// One figure a shape is drawn with, in control pixels.
struct ShapePart {
  enum class Type { Polygon, Rectangle, Ellipse, RoundRect, Pie };
  Type Kind = Type::Polygon;
  std::vector<Point> Points;  // Polygon: vertices, inclusive pixel positions
  Rect Box;                   // the others: Right and Bottom excluded
  int Corner = 0;             // RoundRect: corner ellipse width and height
  Point Start;                // Pie: counter-clockwise from the ray to Start
  Point End;                  //      to the ray to End

  // The pixels of the figure's area, as a clipping region; polygons by the
  // winding rule.
  Region Area() const;
};

// A kind's parts in drawing order and the area its gradient fills.
struct ShapeFigure {
  std::vector<ShapePart> Parts;
  // The gradient's area: ClipParts (the parts themselves when empty)
  // combined in order by ClipOp, or the Silhouette polygon when it has
  // vertices.
  std::vector<ShapePart> ClipParts;
  RegionOp ClipOp = RegionOp::Union;
  std::vector<Point> Silhouette;

  // The gradient's clipping region in control pixels.
  Region GradientArea() const;
};

// The figure of `kind` (0..68) in a control `width` x `height` drawn with a
// pen `pen_width` wide. A kind outside 0..68 gives a figure without parts.
ShapeFigure MakeShapeFigure(int kind, int width, int height, int pen_width);

}  // namespace morvelo
