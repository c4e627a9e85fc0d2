#include "core/canvas/positioned_layer.h"

namespace morvelo {

void PositionedLayer::SetPlacement(const FloatRect& placement) {
  if (placement == m_placement) return;
  // Placement changes repaint even with NoRepaint: the frame carries that
  // option and must not leave its old handles on the screen.
  const Rect old_area = PaintArea();
  m_placement = placement;
  if (Shown()) {
    Invalidate(old_area);
    Invalidate(PaintArea());
  }
  PlacementChanged();
}

bool PositionedLayer::HitTest(Point at) const {
  return at.X >= m_placement.Left && at.X < m_placement.Right && at.Y >= m_placement.Top &&
         at.Y < m_placement.Bottom;
}

}  // namespace morvelo
