/*
 * Sprays ten dots of the current colour around the pointer's whole pixel on each move, drawn
 * straight onto the drawing layer's bitmap; the generator is reseeded from the clock every move
 * unless FixSeed has run.
 */
#include "core/drawing/tools/airbrush_tool.h"

#include "core/raster/bitmap32.h"
#include "core/raster/device_canvas.h"

namespace morvelo {

namespace {
constexpr int kDotsPerSpray = 10;
}

AirbrushTool::AirbrushTool(ToolContext context) : m_context(context) {}

void AirbrushTool::FixSeed(uint32_t seed) {
  m_random.Seed(seed);
  m_fixed_seed = true;
}

void AirbrushTool::Move(const InputPoint& point) {
  // Once a seed is fixed, the sequence continues from that seed across moves instead of
  // restarting.
  if (!m_fixed_seed) m_random.Seed(ClockSeed());
  const Point centre = WholePixel(point);
  DeviceCanvas& dc = m_context.Canvas.DrawingLayer().Bitmap().Canvas();
  for (const Point& d : SprayOffsets(kDotsPerSpray, m_random))
    dc.SetPixel(centre.X + d.X, centre.Y + d.Y, m_context.State.CurrentColor);
}

}  // namespace morvelo
