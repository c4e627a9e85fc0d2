/*
 * Copies the library-shape tool's parameters into a shape style and has the shape painter draw it
 * into the target bitmap.
 */
#include "core/drawing/library_shape_painter.h"

#include "core/palettes/fill_styles.h"
#include "core/palettes/shape_painter.h"

namespace morvelo {

Status LibraryShapePainter::RenderShape(Bitmap32& target, const Rect& bounds,
                                        const LibraryShapeParams& params) {
  ShapeStyle style;
  style.Kind = params.Kind;
  style.PenColor = params.PenColor;
  style.PenWidth = params.PenWidth;
  style.BrushColor = params.BrushColor;
  // When FillStyleBrush gives no brush for this fill style, the brush falls back to clear.
  style.BrushStyle = FillStyleBrush(params.FillStyle).value_or(BrushStyle::Clear);
  style.Gradient = params.Gradient;
  style.GradientColor = params.GradientColor;
  // The painter's status is returned unchanged.
  return PaintLibraryShape(target, bounds, style);
}

}  // namespace morvelo
