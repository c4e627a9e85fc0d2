#include "core/drawing/tools/brush_tool.h"

#include <algorithm>
#include <cmath>

#include "core/raster/bitmap32.h"
#include "core/system/setting_keys.h"

namespace morvelo {

namespace {

constexpr float kMediumDivisor = 100;
constexpr float kSmallDivisor = 200;
constexpr int kPieces = 5;
constexpr int kShadowOffset = 5;

// Positions far outside the canvas (a captured pointer) stay valid 16.16
// fixed-point values.
float ClampedCoordinate(float v) { return std::clamp(v, -32767.0f, 32767.0f); }

// An input position as the segment arithmetic takes it: inside the int range
// (no position can overflow a float), NaN as 0.
float SegmentCoordinate(double v) {
  if (std::isnan(v)) return 0;
  return float(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

BrushTool::BrushTool(ToolContext context, SettingsHost& settings, ToolOptionsHost& options,
                     BrushSize size)
    : m_context(context), m_settings(settings), m_options(options), m_size(size) {
  m_line.SetEndStyle(LineEndStyle::Round);
}

void BrushTool::Activate() {
  m_context.State.PenSize = 1;
  m_settings.StoreSetting(setting_keys::kPenSize, "1");
}

float BrushTool::WidthOf(uint16_t raw_pressure) const {
  return float(raw_pressure) / (m_size == BrushSize::Medium ? kMediumDivisor : kSmallDivisor);
}

void BrushTool::Press(const InputPoint& point) {
  if (!point.Pressure) return;
  m_context.State.Trail = BrushTrail{SegmentCoordinate(point.X), SegmentCoordinate(point.Y),
                                     WidthOf(RawPenPressure(*point.Pressure))};
}

void BrushTool::Move(const InputPoint& point) {
  DrawSegment(SegmentCoordinate(point.X), SegmentCoordinate(point.Y));
}

void BrushTool::DrawSegment(float x, float y) {
  DrawingState& state = m_context.State;
  Bitmap32& bitmap = m_context.Canvas.DrawingLayer().Bitmap();
  const Color32 color = ToColor32(state.CurrentColor);
  float x0 = state.Trail.X;
  float y0 = state.Trail.Y;
  const float w0 = state.Trail.Width;
  const float w1 = WidthOf(state.PenPressure);
  const float dx = (x - x0) / float(kPieces);
  const float dy = (y - y0) / float(kPieces);
  const float dw = (w1 - w0) / float(kPieces);
  // The wide lines and the shadow outlines report the rectangles they touch;
  // the closing EndChanges hands their union to the view, so a segment costs
  // its own area to recompose, not the whole canvas.
  bitmap.BeginChanges();
  for (int i = 0; i < kPieces; ++i) {
    const FixedPoint points[] = {
        MakeFixedPoint(ClampedCoordinate(x0), ClampedCoordinate(y0)),
        MakeFixedPoint(ClampedCoordinate(x0 + dx), ClampedCoordinate(y0 + dy))};
    m_line.SetLinePoints(points);
    m_line.DrawWideLine(&bitmap, color, w0 + float(i) * dw, 0);
    if (m_options.ShadowChecked()) {
      for (int k = 0; k < 2; ++k) {
        const auto outline = m_line.WideLineOutline(2.0f);
        DrawOutlineShadow(bitmap, outline, kShadowOffset, kShadowOffset, 0, color, true, false);
      }
    }
    x0 += dx;
    y0 += dy;
  }
  bitmap.EndChanges();
  state.Trail = BrushTrail{x0, y0, w1};
}

}  // namespace morvelo
