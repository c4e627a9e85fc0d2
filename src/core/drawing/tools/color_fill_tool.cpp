/*
 * Flood-fills the area under a press in the current colour and fill style, stopping at the first
 * colour that differs from the clicked pixel's colour, found by scanning leftwards along the
 * clicked row.
 */
#include "core/drawing/tools/color_fill_tool.h"

#include "core/palettes/fill_styles.h"
#include "core/raster/device_canvas.h"

namespace morvelo {

ColorFillTool::ColorFillTool(ToolContext context) : m_context(context) {}

void ColorFillTool::Press(const InputPoint& point) {
  const Point at = WholePixel(point);
  const ColorRef color = m_context.State.CurrentColor;
  DeviceCanvas& dc = m_context.Canvas.DrawingLayer().Bitmap().Canvas();
  ApplyFillStyle(dc.Brush(), m_context.State.FillStyle);
  // Colour after style: a clear brush turns solid, so style 0 fills solid.
  dc.Brush().SetColor(color);
  dc.Pen().SetColor(color);
  const ColorRef c0 = dc.GetPixel(at.X, at.Y);
  if (c0 < 0) return;
  ColorRef border = c0;
  // Example: clicking white at x = 10 with red at x = 4 makes red the border; a row that is white
  // down to x = 0 leaves the border white.
  for (int i = at.X - 1; i >= 0; --i) {
    const ColorRef c = dc.GetPixel(i, at.Y);
    if (c != c0) {
      border = c;
      break;
    }
  }
  dc.FloodFill(at.X, at.Y, border);
}

}  // namespace morvelo
