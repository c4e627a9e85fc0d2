#include "core/drawing/tools/line_tool.h"

#include "core/drawing/tools/preview_ink.h"
#include "core/raster/canvas_utils.h"
#include "core/raster/device_canvas.h"

namespace morvelo {

LineTool::LineTool(ToolContext context, LineKind kind) : m_context(context), m_kind(kind) {}

void LineTool::Press(const InputPoint& point) {
  PreparePreviewPen(m_context.Canvas, m_context.State);
  m_start = m_end = WholePixel(point);
}

Point LineTool::EndFor(Point at) const {
  switch (m_kind) {
    case LineKind::Vertical:
      return Point{m_start.X, at.Y};
    case LineKind::Horizontal:
      return Point{at.X, m_start.Y};
    case LineKind::Dashed:
    case LineKind::Free:
      break;
  }
  return at;
}

void LineTool::DrawPreviewLine(Point to) {
  DeviceCanvas& dc = m_context.Canvas.PreviewLayer().Bitmap().Canvas();
  if (m_kind != LineKind::Dashed) {
    dc.MoveTo(m_start.X, m_start.Y);
    dc.LineTo(to.X, to.Y);
    return;
  }
  // Black ink is stored as 0x000001, as XOR of 0 would leave nothing.
  const ColorRef ink = m_context.State.CurrentColor == 0 ? 1 : m_context.State.CurrentColor;
  const Pen saved = dc.Pen();
  dc.Pen().UseGeometricPen(CreateDashPen(m_context.State.PenSize, ink));
  dc.MoveTo(m_start.X, m_start.Y);
  dc.LineTo(to.X, to.Y);
  dc.Pen() = saved;
}

void LineTool::Move(const InputPoint& point) {
  ShowPreview(m_context.Canvas);
  // Drawing the previous line again erases it (XOR); the first move's
  // previous line has no length and draws nothing.
  DrawPreviewLine(m_end);
  m_end = EndFor(WholePixel(point));
  DrawPreviewLine(m_end);
}

AfterStroke LineTool::Release(const InputPoint&) {
  CommitPreview(m_context.Canvas);
  return AfterStroke::KeepTool;
}

void LineTool::Cancel() { m_context.Canvas.ClearOverlay(); }

}  // namespace morvelo
