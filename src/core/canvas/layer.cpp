/*
 * Implements the base layer by forwarding to its owning view: list position, reordering and
 * repaint requests all go through the view, and destruction reports the layer to it.
 */
#include "core/canvas/layer.h"

#include "core/canvas/canvas_view_model.h"

namespace morvelo {

Layer::~Layer() { m_view.LayerDestroyed(this); }

int Layer::Index() const { return m_view.IndexOf(this); }

void Layer::RaiseToTop() { m_view.MoveLayer(this, m_view.LayerCount() - 1); }

void Layer::LowerToBottom() { m_view.MoveLayer(this, 0); }

void Layer::SetShown(bool shown) {
  // Only a real change repaints the layer's area, so hiding clears what it drew and showing draws
  // it.
  if (shown == m_shown) return;
  m_shown = shown;
  Invalidate(PaintArea());
}

void Layer::SetLayerOptions(unsigned options) {
  m_takes_pointer = (options & kLayerTakesPointer) != 0;
  m_no_repaint = (options & kLayerNoRepaint) != 0;
  SetShown((options & kLayerShown) != 0);
}

unsigned Layer::LayerOptions() const {
  return (m_shown ? kLayerShown : 0u) | (m_takes_pointer ? kLayerTakesPointer : 0u) |
         (m_no_repaint ? kLayerNoRepaint : 0u);
}

void Layer::Invalidate(const Rect& rect) const { m_view.Invalidate(rect); }

}  // namespace morvelo
