/*
 * Draws the pencil and fountain-pen strokes straight onto the drawing layer's bitmap. Press sets
 * the starting whole pixel and resets the pressure width. Each Move draws one round-capped segment
 * from the last point to the new one and then makes the new point the last. The segment's width is
 * the shared PenSize plus a pressure width that lasts for the current stroke.
 */
#include "core/drawing/tools/pen_tool.h"

#include <algorithm>

#include "core/raster/bitmap32.h"
#include "core/system/setting_keys.h"

namespace morvelo {

namespace {

constexpr uint16_t kPencilDivisor = 2047;
constexpr uint16_t kFountainPenDivisor = 680;

// Pointer positions may lie far outside the canvas while the view holds the
// pointer; kept inside +-32767 they stay valid 16.16 fixed-point values.
Fixed ToFixedClamped(int v) { return std::clamp(v, -32767, 32767) * kFixedOne; }

}  // namespace

PenTool::PenTool(ToolContext context, SettingsHost& settings, PenKind kind)
    : m_context(context), m_settings(settings), m_kind(kind) {
  // Round ends let each segment's cap cover the joint with the next one.
  m_line.SetEndStyle(LineEndStyle::Round);
}

void PenTool::Activate() {
  if (m_kind != PenKind::FountainPen) return;
  m_context.State.PenSize = 2;
  m_settings.StoreSetting(setting_keys::kPenSize, "2");
}

void PenTool::Press(const InputPoint& point) {
  m_last = WholePixel(point);
  // Starts each stroke with no pressure width, so a stroke without pressure does not take the
  // width of the stroke before it.
  m_pressure_width = 0;
}

void PenTool::Move(const InputPoint& point) {
  if (point.Pressure) {
    const uint16_t divisor = m_kind == PenKind::Pencil ? kPencilDivisor : kFountainPenDivisor;
    // Integer division truncates to whole pixels: a raw 4094 gives 2 for the pencil. Moves without
    // pressure keep the last value.
    m_pressure_width = uint16_t(RawPenPressure(*point.Pressure) / divisor);
  }
  const Point to = WholePixel(point);
  const Point from = m_last;
  // Moved forward before drawing, so the next Move starts where this segment ends.
  m_last = to;
  Bitmap32& bitmap = m_context.Canvas.DrawingLayer().Bitmap();
  const Color32 color = ToColor32(m_context.State.CurrentColor);
  // PenSize 3 plus a pressure width of 2 draws a segment 5 pixels wide.
  const float width = float(int(m_context.State.PenSize) + int(m_pressure_width));
  const FixedPoint points[] = {FixedPoint{ToFixedClamped(from.X), ToFixedClamped(from.Y)},
                               FixedPoint{ToFixedClamped(to.X), ToFixedClamped(to.Y)}};
  m_line.SetLinePoints(points);
  m_line.DrawWideLine(&bitmap, color, width, 0);
  if (width <= 2.0f) bitmap.PlotLine(from.X, from.Y, to.X, to.Y, color);
}

}  // namespace morvelo
