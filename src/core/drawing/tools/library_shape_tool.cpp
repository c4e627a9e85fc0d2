/*
 * Places one library shape. Press anchors a corner, each Move renders the shape into the
 * normalized drag rectangle on the preview layer, and Release clears the overlay, renders the
 * shape onto the drawing layer and returns to the pointer. Params reads the kind, colour, pen
 * width, fill style and gradient from the drawing state at every render, so state changes show at
 * the next move.
 */
#include "core/drawing/tools/library_shape_tool.h"

#include "core/raster/bitmap32.h"

namespace morvelo {

namespace {
// The preview layer's key colour: opaque black is never ink, since black ink
// is stored as 0x000001.
constexpr Color32 kPreviewKey = 0xFF000000u;
}  // namespace

LibraryShapeTool::LibraryShapeTool(ToolContext context, LibraryShapeRenderer* shapes_or_null)
    : m_context(context), m_shapes(shapes_or_null) {}

LibraryShapeParams LibraryShapeTool::Params() const {
  const DrawingState& state = m_context.State;
  LibraryShapeParams params;
  params.Kind = state.ShapeKind;
  params.PenColor = params.BrushColor = state.CurrentColor;
  params.PenWidth = state.PenSize;
  params.FillStyle = state.FillStyle;
  params.Gradient = state.ShapeGradient;
  params.GradientColor = state.ShapeGradientColor;
  return params;
}

void LibraryShapeTool::Press(const InputPoint& point) {
  m_start = WholePixel(point);
  // Zero-size bounds: a press released without moves places nothing.
  m_bounds = Rect{m_start.X, m_start.Y, m_start.X, m_start.Y};
}

void LibraryShapeTool::Move(const InputPoint& point) {
  const Point at = WholePixel(point);
  m_bounds = NormalizeRect(Rect{m_start.X, m_start.Y, at.X, at.Y});
  // Without a renderer, the bounds still follow the drag but nothing is drawn.
  if (m_shapes == nullptr) return;
  BitmapLayer& layer = m_context.Canvas.PreviewLayer();
  // Refilling the whole preview with the key colour wipes the last render before the new one.
  layer.Bitmap().FillAll(kPreviewKey);
  layer.SetShown(true);
  layer.RaiseToTop();
  if (!m_bounds.IsEmpty()) (void)m_shapes->RenderShape(layer.Bitmap(), m_bounds, Params());
}

AfterStroke LibraryShapeTool::Release(const InputPoint&) {
  const Rect bounds = m_bounds;
  // Bounds are reset, so a later release without a new press places nothing.
  m_bounds = Rect{};
  m_context.Canvas.ClearOverlay();
  if (m_shapes != nullptr && !bounds.IsEmpty())
    (void)m_shapes->RenderShape(m_context.Canvas.DrawingLayer().Bitmap(), bounds, Params());
  return AfterStroke::ReturnToPointer;
}

void LibraryShapeTool::Cancel() {
  m_bounds = Rect{};
  m_context.Canvas.ClearOverlay();
}

}  // namespace morvelo
