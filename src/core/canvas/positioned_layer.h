#pragma once

#include "core/canvas/float_rect.h"
#include "core/canvas/layer.h"

namespace morvelo {

// A layer placed at a floating-point rectangle of the view.
class PositionedLayer : public Layer {
 public:
  using Layer::Layer;

  const FloatRect& Placement() const { return m_placement; }
  // Moves the layer; the old and the new area are repainted.
  void SetPlacement(const FloatRect& placement);
  // Placement in bitmap coordinates rather than view coordinates; at scale 1
  // from the top-left corner both give the same pixels.
  bool ScaleWithView() const { return m_scale_with_view; }
  void SetScaleWithView(bool scale) { m_scale_with_view = scale; }

  // left <= x < right and top <= y < bottom of the placement.
  bool HitTest(Point at) const override;
  Rect PaintArea() const override { return RoundRect(m_placement); }

 protected:
  virtual void PlacementChanged() {}

 private:
  FloatRect m_placement;
  bool m_scale_with_view = false;
};

}  // namespace morvelo
