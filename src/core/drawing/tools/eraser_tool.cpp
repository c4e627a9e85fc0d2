/*
 * Wipes ink back to the drawing layer's outer colour. Squares mode fills a 20-pixel square at each
 * move's pixel; Area mode shows the dragged rectangle as the selection box during the drag and
 * fills it only at the release.
 */
#include "core/drawing/tools/eraser_tool.h"

#include "core/raster/bitmap32.h"

namespace morvelo {

EraserTool::EraserTool(ToolContext context, ViewportHost& viewport, EraserKind kind)
    : m_context(context), m_viewport(viewport), m_kind(kind) {}

// Both corners start at the press, so an Area release without moves uses a zero-size rectangle.
void EraserTool::Press(const InputPoint& point) { m_start = m_current = WholePixel(point); }

void EraserTool::Move(const InputPoint& point) {
  m_current = WholePixel(point);
  if (m_kind == EraserKind::Squares) {
    Bitmap32& drawing = m_context.Canvas.DrawingLayer().Bitmap();
    // WholePixel keeps coordinates inside +-2^30, so the far corner cannot
    // overflow; FillBlock cuts the square to the bitmap.
    drawing.FillBlock(
        Rect{m_current.X, m_current.Y, m_current.X + kSquareSide, m_current.Y + kSquareSide},
        drawing.OuterColor());
    return;
  }
  m_viewport.ShowSelectionBox(NormalizeRect(Rect{m_start.X, m_start.Y, m_current.X, m_current.Y}));
}

AfterStroke EraserTool::Release(const InputPoint&) {
  if (m_kind == EraserKind::Area) {
    Bitmap32& drawing = m_context.Canvas.DrawingLayer().Bitmap();
    drawing.FillBlock(NormalizeRect(Rect{m_start.X, m_start.Y, m_current.X, m_current.Y}),
                      drawing.OuterColor());
    m_viewport.ShowSelectionBox(Rect{});
  }
  return AfterStroke::KeepTool;
}

void EraserTool::Cancel() {
  // Only Area mode shows a box that needs hiding.
  if (m_kind == EraserKind::Area) m_viewport.ShowSelectionBox(Rect{});
}

}  // namespace morvelo
