/*
 * Holds the view's own bitmap, a list of owned layers composed in list order, and a list of dirty
 * rectangles. Bitmap changes, size and colour changes, and layer deletions and moves all go
 * through Invalidate. Invalidate clips each rectangle to the view, merges it into the list and
 * calls m_on_invalidate only when the list was empty. The owner drains the list with
 * TakeDirtyRects and draws with ComposeRect or PaintViewTo. Pointer events go to the topmost shown
 * layer that takes the pointer. The layer that got PointerDown keeps receiving events until
 * PointerUp.
 */
#include "core/canvas/canvas_view_model.h"

#include <algorithm>

namespace morvelo {

namespace {

// Beyond this many separate rectangles the list collapses into their bounding
// box: one larger repaint is cheaper than many tiny ones.
constexpr size_t kMaxDirtyRects = 16;

}  // namespace

CanvasViewModel::CanvasViewModel() : m_bitmap(std::make_unique<Bitmap32>()) {
  m_bitmap->SetChangeHandler([this](const Rect& r) { Invalidate(r); });
}

CanvasViewModel::~CanvasViewModel() {
  // The widget that listens may already be half gone; freeing the layers must
  // not call back into it.
  m_on_invalidate = nullptr;
  DeleteAllLayers();
  m_bitmap->SetChangeHandler({});
}

// Negative sizes become 0, and setting the same size again causes no repaint.
void CanvasViewModel::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  RepaintView();
}

void CanvasViewModel::SetColor(ColorRef color) {
  if (color == m_color) return;
  m_color = color;
  RepaintView();
}

BitmapLayer& CanvasViewModel::AddBitmapLayer() {
  auto layer = std::make_unique<BitmapLayer>(*this);
  BitmapLayer& ref = *layer;
  m_layers.push_back(std::move(layer));
  return ref;
}

SelectionFrame& CanvasViewModel::AddSelectionFrame() {
  auto layer = std::make_unique<SelectionFrame>(*this);
  SelectionFrame& ref = *layer;
  m_layers.push_back(std::move(layer));
  return ref;
}

// Linear search; -1 means the layer is not owned by this view.
int CanvasViewModel::IndexOf(const Layer* layer) const {
  for (size_t i = 0; i < m_layers.size(); ++i) {
    if (m_layers[i].get() == layer) return int(i);
  }
  return -1;
}

// The layer's area is invalidated while the layer still exists. It is then removed from the list
// before it is destroyed, so anything that walks m_layers during its destruction no longer finds
// it.
void CanvasViewModel::DeleteLayer(Layer* layer) {
  const int index = IndexOf(layer);
  if (index < 0) return;
  if (layer->Shown()) Invalidate(layer->PaintArea());
  std::unique_ptr<Layer> owned = std::move(m_layers[size_t(index)]);
  m_layers.erase(m_layers.begin() + index);
  owned.reset();
}

// Deletes from the back, so the topmost layer goes first.
void CanvasViewModel::DeleteAllLayers() {
  while (!m_layers.empty()) DeleteLayer(m_layers.back().get());
}

// new_index counts positions after the layer has been taken out. Example: moving a to 2 in [a, b,
// c] gives [b, c, a].
void CanvasViewModel::MoveLayer(Layer* layer, int new_index) {
  const int index = IndexOf(layer);
  if (index < 0 || new_index < 0 || index == new_index) return;
  std::unique_ptr<Layer> owned = std::move(m_layers[size_t(index)]);
  m_layers.erase(m_layers.begin() + index);
  m_layers.insert(m_layers.begin() + new_index, std::move(owned));
  if (layer->Shown()) Invalidate(layer->PaintArea());
}

// Clears the pointer holder and hover if they point at the dying layer, and lets every selection
// frame drop it as a child.
void CanvasViewModel::LayerDestroyed(Layer* layer) {
  if (m_holder == layer) m_holder = nullptr;
  if (m_hover == layer) m_hover = nullptr;
  for (const auto& other : m_layers) {
    if (auto* frame = dynamic_cast<SelectionFrame*>(other.get())) frame->ChildDestroyed(layer);
  }
}

void CanvasViewModel::RepaintView() { Invalidate(Rect{0, 0, m_width, m_height}); }

// Example: with (0,0,10,10) already dirty, (2,2,5,5) is dropped, and a new (0,0,20,20) replaces
// the old rectangle. The listener fires only on the change from empty to non-empty, so it fires
// once per TakeDirtyRects.
void CanvasViewModel::Invalidate(const Rect& rect) {
  // The control normally has the canvas size; the bitmap's bounds count too,
  // so a view whose size was never set still repaints its picture.
  const Rect bounds = UniteRects(Rect{0, 0, m_width, m_height}, m_bitmap->BoundsRect());
  const Rect r = IntersectRects(rect, bounds);
  if (r.IsEmpty()) return;
  const bool was_empty = m_dirty.empty();
  for (const Rect& d : m_dirty) {
    if (ContainsRect(d, r)) return;
  }
  std::erase_if(m_dirty, [&](const Rect& d) { return ContainsRect(r, d); });
  m_dirty.push_back(r);
  // With the 17th separate rectangle, the whole list becomes one bounding box.
  if (m_dirty.size() > kMaxDirtyRects) {
    Rect all = m_dirty.front();
    for (const Rect& d : m_dirty) all = UniteRects(all, d);
    m_dirty.assign(1, all);
  }
  if (was_empty && m_on_invalidate) m_on_invalidate();
}

// The swap leaves m_dirty empty, so the next Invalidate notifies the listener again.
std::vector<Rect> CanvasViewModel::TakeDirtyRects() {
  std::vector<Rect> taken;
  taken.swap(m_dirty);
  return taken;
}

// Drawing order: first the control colour (unless the own bitmap is opaque and covers the
// rectangle, or filling is off), then the own bitmap, then each shown layer in list order, each
// over the one before. The own bitmap is assumed to sit at the view origin.
void CanvasViewModel::Compose(const Rect& rect, Color32* dest, int stride,
                              bool fill_background) const {
  const Bitmap32& own = *m_bitmap;
  // An opaque own bitmap that covers the rectangle hides the control colour.
  const bool hidden_by_bitmap =
      own.DrawMode() == DrawMode::Opaque && ContainsRect(own.BoundsRect(), rect);
  if (fill_background && !hidden_by_bitmap) {
    const Color32 color = ToColor32(m_color);
    Color32* row = dest;
    for (int y = rect.Top; y < rect.Bottom; ++y, row += stride) {
      std::fill(row, row + rect.Width(), color);
    }
  }
  const Rect part = IntersectRects(own.BoundsRect(), rect);
  if (!part.IsEmpty()) {
    Color32* out = dest + size_t(part.Top - rect.Top) * size_t(stride) + (part.Left - rect.Left);
    for (int y = part.Top; y < part.Bottom; ++y, out += stride) {
      CombineRow(own.DrawMode(), own.ScanLine(y) + part.Left, out, part.Width(), own.MasterAlpha(),
                 own.OuterColor());
    }
  }
  for (const auto& layer : m_layers) {
    if (!layer->Shown()) continue;
    const Rect area = IntersectRects(layer->PaintArea(), rect);
    if (area.IsEmpty()) continue;
    layer->Compose(area,
                   dest + size_t(area.Top - rect.Top) * size_t(stride) + (area.Left - rect.Left),
                   stride);
  }
}

void CanvasViewModel::ComposeRect(const Rect& rect, Color32* dest, int stride) const {
  if (dest == nullptr || rect.IsEmpty()) return;
  Compose(rect, dest, stride, true);
}

// When rect has the view's size, the view is composed straight into dest, clipped to dest.
// Example: a 100-wide view at rect.Left = -20 into a 50-wide dest draws view columns 20 to 70.
// Otherwise the view is flattened into a temporary bitmap and transferred into rect. Any mode
// other than Opaque becomes Blend for that transfer.
void CanvasViewModel::PaintViewTo(Bitmap32& dest, const Rect& rect) const {
  const Bitmap32& own = *m_bitmap;
  if (dest.Empty() || rect.IsEmpty()) return;
  if (rect.Width() == own.Width() && rect.Height() == own.Height()) {
    // The view area (0, 0)-(width, height) lands at rect; draw the part that
    // falls inside dest.
    const Rect view{std::max(0, -rect.Left), std::max(0, -rect.Top),
                    std::min(own.Width(), dest.Width() - rect.Left),
                    std::min(own.Height(), dest.Height() - rect.Top)};
    if (view.IsEmpty()) return;
    Color32* out =
        dest.Bits() + size_t(view.Top + rect.Top) * size_t(dest.Width()) + (view.Left + rect.Left);
    Compose(view, out, dest.Width(), false);
    dest.Changed(rect);
    return;
  }
  if (own.Empty()) return;
  Bitmap32 flat(own.Width(), own.Height());
  Compose(own.BoundsRect(), flat.Bits(), flat.Width(), false);
  flat.SetDrawMode(own.DrawMode() == DrawMode::Opaque ? DrawMode::Opaque : DrawMode::Blend);
  (void)flat.TransferTo(&dest, rect, flat.BoundsRect());
}

// --- Pointer -----------------------------------------------------------------

Layer* CanvasViewModel::LayerAt(Point at) const {
  // Searches from the back, so the topmost layer that is shown, takes the pointer and is hit wins.
  for (size_t i = m_layers.size(); i-- > 0;) {
    Layer* layer = m_layers[i].get();
    if (layer->Shown() && layer->TakesPointer() && layer->HitTest(at)) return layer;
  }
  return nullptr;
}

// A layer already holding the pointer gets the press regardless of position; otherwise the layer
// under the point does, and it becomes the holder.
Layer* CanvasViewModel::PointerDown(Point at) {
  Layer* layer = m_holder != nullptr ? m_holder : LayerAt(at);
  m_hover = layer;
  if (layer == nullptr) return nullptr;
  m_holder = layer;
  layer->PointerDown(at);
  // The layer may free itself on the way (LayerDestroyed then clears the
  // holder); the caller sees no layer in that case.
  return m_holder;
}

void CanvasViewModel::PointerMove(Point at) {
  Layer* layer = m_holder != nullptr ? m_holder : LayerAt(at);
  m_hover = layer;
  if (layer != nullptr) layer->PointerMove(at);
}

// The holder is cleared before the layer hears PointerUp. Hover is then recomputed, because the
// release can land over another layer.
void CanvasViewModel::PointerUp(Point at) {
  Layer* layer = m_holder;
  m_holder = nullptr;
  if (layer != nullptr) layer->PointerUp(at);
  m_hover = LayerAt(at);
}

// The holder's cursor comes first, then the hovered layer's, then the view's own.
CursorId CanvasViewModel::CurrentCursor() const {
  const Layer* layer = m_holder != nullptr ? m_holder : m_hover;
  return layer != nullptr ? layer->CurrentCursor() : m_cursor;
}

}  // namespace morvelo
