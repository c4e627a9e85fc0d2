/*
 * Draws a rectangle or circle from the press corner to the pointer on the preview layer while it
 * moves, then moves the figure onto the drawing on release. The XOR preview pen means drawing the
 * same figure again removes it.
 */
#include "core/drawing/tools/shape_tool.h"

#include "core/drawing/tools/preview_ink.h"
#include "core/palettes/fill_styles.h"
#include "core/raster/device_canvas.h"

namespace morvelo {

ShapeTool::ShapeTool(ToolContext context, BoxShape shape) : m_context(context), m_shape(shape) {}

void ShapeTool::Press(const InputPoint& point) {
  // Resets the preview pen and forgets the area the last figure changed, so only this figure is
  // committed.
  PreparePreviewPen(m_context.Canvas, m_context.State);
  m_start = m_end = WholePixel(point);
}

void ShapeTool::DrawPreviewShape(Point to) {
  DeviceCanvas& dc = m_context.Canvas.PreviewLayer().Bitmap().Canvas();
  if (m_shape == BoxShape::Circle) {
    dc.Ellipse(m_start.X, m_start.Y, to.X, to.Y);
  } else {
    dc.Rectangle(m_start.X, m_start.Y, to.X, to.Y);
  }
}

void ShapeTool::Move(const InputPoint& point) {
  ShowPreview(m_context.Canvas);
  // Applied on every move, so the fill style in effect at that moment is used.
  ApplyFillStyle(m_context.Canvas.PreviewLayer().Bitmap().Canvas().Brush(),
                 m_context.State.FillStyle);
  // Drawing the previous figure again erases it (XOR).
  DrawPreviewShape(m_end);
  m_end = WholePixel(point);
  DrawPreviewShape(m_end);
}

AfterStroke ShapeTool::Release(const InputPoint&) {
  // Only what changed in the preview since the press reaches the drawing layer.
  CommitPreview(m_context.Canvas);
  return AfterStroke::KeepTool;
}

// Clears the overlay without a commit, so nothing of the figure stays.
void ShapeTool::Cancel() { m_context.Canvas.ClearOverlay(); }

}  // namespace morvelo
