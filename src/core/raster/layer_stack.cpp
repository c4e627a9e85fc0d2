/*
 * Keeps a stack of layers above the view's own bitmap, composes view rectangles from them, gathers
 * dirty rectangles and routes mouse input. Compose paints back to front: the control colour, then
 * the own bitmap through CombineRow, then each shown layer's Compose in list order, so the last
 * layer is topmost. Layers hold the view and call back into it: Invalidate for repaints, MoveLayer
 * for reordering, and LayerDestroyed from their destructor to drop pointers to themselves. A
 * BitmapLayer scales its bitmap into its placement by nearest neighbour. A SelectionFrame draws a
 * stippled border with handles, moves or resizes itself by dragging, and copies its placement onto
 * its child layer.
 */
#include "core/raster/layer_stack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/raster/blend.h"

namespace morvelo {

namespace {

// No normalising: when a and b do not overlap, Right may end up below Left, so callers test
// IsEmpty before using the result.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
}

// Edges compare inclusively, so equal rectangles contain each other; Invalidate relies on this to
// drop repeated rectangles.
bool ContainsRect(const Rect& outer, const Rect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

int RoundEdge(double v) {
  // Halves go to the even neighbour, as the placement rounding always did;
  // wild values are held inside int.
  constexpr double kLimit = 1 << 30;
  return int(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

// Beyond this many separate rectangles the list collapses into their bounding
// box: one larger repaint is cheaper than many tiny ones.
constexpr size_t kMaxDirtyRects = 16;

}  // namespace

// Each edge is rounded on its own, so the width can move by one: Left 0.5 and Right 10.5 give 0
// and 10, width 10.
Rect RoundRect(const FloatRect& r) {
  return Rect{RoundEdge(r.Left), RoundEdge(r.Top), RoundEdge(r.Right), RoundEdge(r.Bottom)};
}

// count pixels of src are combined into dst; outer is used only in transparent mode.
void CombineRow(DrawMode mode, const Color32* src, Color32* dst, int count, uint32_t master_alpha,
                Color32 outer) {
  switch (mode) {
    case DrawMode::Opaque:
      OpaqueRow(src, dst, count);
      break;
    case DrawMode::Blend:
      if (master_alpha != 0) BlendRow(src, dst, count, master_alpha);
      break;
    case DrawMode::Transparent:
      TransparentRow(src, dst, count, outer);
      break;
    case DrawMode::Custom:
      break;  // no custom combiner exists
  }
}

// --- Layer ------------------------------------------------------------

Layer::~Layer() { m_view.LayerDestroyed(this); }

// A linear search of the view's list; -1 when the view no longer holds this layer.
int Layer::Index() const { return m_view.IndexOf(this); }

// The last index is topmost, because Compose paints in list order and LayerAt searches from the
// end.
void Layer::RaiseToTop() { m_view.MoveLayer(this, m_view.LayerCount() - 1); }

void Layer::LowerToBottom() { m_view.MoveLayer(this, 0); }

// The paint area is invalidated both ways: when hiding, to uncover what lies beneath, and when
// showing, to draw the layer.
void Layer::SetShown(bool shown) {
  if (shown == m_shown) return;
  m_shown = shown;
  Invalidate(PaintArea());
}

// SetShown comes last and repaints only if visibility actually changes; the mouse and repaint
// flags are stored without repainting.
void Layer::SetLayerOptions(unsigned options) {
  m_takes_mouse = (options & kLayerTakesMouse) != 0;
  m_no_repaint = (options & kLayerNoRepaint) != 0;
  SetShown((options & kLayerShown) != 0);
}

unsigned Layer::LayerOptions() const {
  return (m_shown ? kLayerShown : 0u) | (m_takes_mouse ? kLayerTakesMouse : 0u) |
         (m_no_repaint ? kLayerNoRepaint : 0u);
}

// rect is in view coordinates.
void Layer::Invalidate(const Rect& rect) const { m_view.Invalidate(rect); }

// --- PositionedLayer --------------------------------------------------------

void PositionedLayer::SetPlacement(const FloatRect& placement) {
  // An unchanged placement returns at once, so PlacementChanged does not run and nothing is
  // repainted.
  if (placement == m_placement) return;
  // Placement changes repaint even with NoRepaint: the frame carries that
  // option and must not leave its old handles on the screen.
  const Rect old_area = PaintArea();
  m_placement = placement;
  if (Shown()) {
    Invalidate(old_area);
    Invalidate(PaintArea());
  }
  // This runs even for hidden layers, so a frame's child still follows it.
  PlacementChanged();
}

// Tests the unrounded placement, half-open: with Right 10.5, x = 10 hits and x = 11 misses.
bool PositionedLayer::HitTest(int x, int y) const {
  return x >= m_placement.Left && x < m_placement.Right && y >= m_placement.Top &&
         y < m_placement.Bottom;
}

// --- BitmapLayer ------------------------------------------------------------

BitmapLayer::BitmapLayer(CanvasViewModel& view)
    : PositionedLayer(view), m_bitmap(std::make_unique<Bitmap32>()) {
  // Drawing on the bitmap, for example through its canvas, reports the changed bitmap rectangle
  // here.
  m_bitmap->SetChangeHandler([this](const Rect& r) { BitmapChanged(r); });
}

// Clearing the handler stops the bitmap from calling through the captured this once the layer is
// being torn down.
BitmapLayer::~BitmapLayer() { m_bitmap->SetChangeHandler({}); }

// Maps a changed bitmap rectangle into view coordinates. Example: a 100 x 50 bitmap placed at (10,
// 20) with size 200 x 100 gives sx = sy = 2, so bitmap rect {5, 5, 6, 6} invalidates {19, 29, 23,
// 33}.
void BitmapLayer::BitmapChanged(const Rect& bitmap_rect) {
  if (NoRepaint() || !Shown()) return;
  const Rect area = RoundRect(Placement());
  const int bw = m_bitmap->Width();
  const int bh = m_bitmap->Height();
  // With no pixels to scale, the whole rounded area is invalidated; an empty area invalidates
  // nothing.
  if (bw == 0 || bh == 0 || area.IsEmpty()) {
    Invalidate(area);
    return;
  }
  // Scale the bitmap rectangle into the placement and add a pixel all round
  // (nearest-neighbour stretching reaches no further).
  const double sx = double(area.Width()) / bw;
  const double sy = double(area.Height()) / bh;
  Invalidate(Rect{area.Left + int(std::floor(bitmap_rect.Left * sx)) - 1,
                  area.Top + int(std::floor(bitmap_rect.Top * sy)) - 1,
                  area.Left + int(std::ceil(bitmap_rect.Right * sx)) + 1,
                  area.Top + int(std::ceil(bitmap_rect.Bottom * sy)) + 1});
}

// dest points at the pixel of rect's top-left corner; stride counts pixels per row.
void BitmapLayer::Compose(const Rect& rect, Color32* dest, int stride) const {
  const Bitmap32& bitmap = *m_bitmap;
  if (bitmap.Empty()) return;
  const Rect area = RoundRect(Placement());
  const Rect part = Intersect(area, rect);
  if (part.IsEmpty()) return;
  const DrawMode mode = bitmap.DrawMode();
  const uint32_t master = bitmap.MasterAlpha();
  // These modes write nothing, so the row work is skipped.
  if (mode == DrawMode::Custom || (mode == DrawMode::Blend && master == 0)) return;
  const Color32 outer = bitmap.OuterColor();
  const int count = part.Width();
  // Offset from rect's corner to the first pixel of the visible part.
  Color32* out = dest + size_t(part.Top - rect.Top) * size_t(stride) + (part.Left - rect.Left);

  // When the placement matches the bitmap size, rows are combined straight from the scan lines.
  if (area.Width() == bitmap.Width() && area.Height() == bitmap.Height()) {
    for (int y = part.Top; y < part.Bottom; ++y, out += stride) {
      const Color32* src = bitmap.ScanLine(y - area.Top) + (part.Left - area.Left);
      CombineRow(mode, src, out, count, master, outer);
    }
    return;
  }
  // Nearest neighbour: each view pixel takes the bitmap pixel whose area holds
  // the view pixel's centre, (i + 1/2) * source size / placement size, in
  // integers so that centres on a pixel border always go to the right.
  auto nearest = [](int i, int source, int placed) {
    // Example: bitmap width 3 placed at 6 maps view columns 0..5 to 0, 0, 1, 1, 2, 2. For i below
    // placed the result stays below source, and the 64-bit product keeps large sizes from
    // overflowing.
    return int((int64_t(2 * i + 1) * source) / (int64_t(2) * placed));
  };
  // Column indices are the same on every row, so they are computed once.
  std::vector<int> columns(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    columns[size_t(i)] = nearest(part.Left + i - area.Left, bitmap.Width(), area.Width());
  }
  // Gathers the scaled pixels into one contiguous row, as CombineRow expects.
  std::vector<Color32> row(static_cast<size_t>(count));
  for (int y = part.Top; y < part.Bottom; ++y, out += stride) {
    const int sy_index = nearest(y - area.Top, bitmap.Height(), area.Height());
    const Color32* src = bitmap.ScanLine(sy_index);
    for (int i = 0; i < count; ++i) row[size_t(i)] = src[columns[size_t(i)]];
    CombineRow(mode, row.data(), out, count, master, outer);
  }
}

// --- SelectionFrame --------------------------------------------------------

SelectionFrame::SelectionFrame(CanvasViewModel& view) : PositionedLayer(view) {}

SelectionFrame::~SelectionFrame() = default;

// The child is cleared first, so the SetPlacement below does not push the new placement onto the
// old child through PlacementChanged; any drag in progress is dropped.
void SelectionFrame::SetFrameChild(PositionedLayer* child) {
  m_child = nullptr;
  m_drag = FrameZone::None;
  if (child == nullptr) return;
  SetPlacement(child->Placement());
  SetScaleWithView(child->ScaleWithView());
  m_child = child;
}

// Keeps the child's placement equal to the frame's after every change.
void SelectionFrame::PlacementChanged() {
  if (m_child != nullptr) m_child->SetPlacement(Placement());
}

// Corner handles are tested before edge midpoints, and both before the interior. On a small frame
// the zones overlap, and the first match in this order wins, bottom-right first.
FrameZone SelectionFrame::ZoneAt(int x, int y) const {
  const Rect r = RoundRect(Placement());
  constexpr int t = kHandleSize + 1;
  const int left = r.Left;
  const int top = r.Top;
  const int right = r.Right - 1;    // last column
  const int bottom = r.Bottom - 1;  // last row
  const int mid_x = (left + right) / 2;
  const int mid_y = (top + bottom) / 2;
  // Inclusive: a point t pixels away from the line still counts as near.
  auto near = [](int a, int b) { return std::abs(a - b) <= t; };
  if (near(x, right) && near(y, bottom)) return FrameZone::BottomRight;
  if (near(x, left) && near(y, bottom)) return FrameZone::BottomLeft;
  if (near(x, right) && near(y, top)) return FrameZone::TopRight;
  if (near(x, left) && near(y, top)) return FrameZone::TopLeft;
  if (near(x, right) && near(y, mid_y)) return FrameZone::Right;
  if (near(x, mid_x) && near(y, bottom)) return FrameZone::Bottom;
  if (near(x, left) && near(y, mid_y)) return FrameZone::Left;
  if (near(x, mid_x) && near(y, top)) return FrameZone::Top;
  if (r.Contains(Point{x, y})) return FrameZone::Move;
  return FrameZone::None;
}

// Handle boxes are centred on the placement's edges and reach kHandleSize past them, so the paint
// area grows by that much on every side.
Rect SelectionFrame::PaintArea() const {
  const Rect r = RoundRect(Placement());
  return Rect{r.Left - kHandleSize, r.Top - kHandleSize, r.Right + kHandleSize,
              r.Bottom + kHandleSize};
}

// dest points at rect's top-left corner; put drops any pixel outside rect, so partial repaints
// clip each pixel.
void SelectionFrame::Compose(const Rect& rect, Color32* dest, int stride) const {
  const Rect r = RoundRect(Placement());
  auto put = [&](int x, int y, Color32 c) {
    if (rect.Contains(Point{x, y})) {
      dest[size_t(y - rect.Top) * size_t(stride) + (x - rect.Left)] = c;
    }
  };
  // The stipple runs white, white, black, black around the outermost pixels:
  // along the top rightwards, down the right side, along the bottom leftwards
  // and up the left side, each pixel once, starting afresh at every paint.
  auto stipple = [](int index) { return (index & 3) < 2 ? 0xFFFFFFFFu : 0xFF000000u; };
  if (!r.IsEmpty()) {
    const int w = r.Width();
    const int h = r.Height();
    // Each side is walked only where its row or column falls inside rect.
    if (r.Top >= rect.Top && r.Top < rect.Bottom) {
      for (int x = std::max(r.Left, rect.Left); x < std::min(r.Right, rect.Right); ++x)
        put(x, r.Top, stipple(x - r.Left));
    }
    const int right = r.Right - 1;
    if (right >= rect.Left && right < rect.Right) {
      for (int y = std::max(r.Top + 1, rect.Top); y < std::min(r.Bottom, rect.Bottom); ++y)
        put(right, y, stipple(w + (y - r.Top - 1)));
    }
    const int bottom = r.Bottom - 1;
    // A frame one row high has its bottom on its top row, which is already drawn, so the bottom
    // side is skipped.
    if (h > 1 && bottom >= rect.Top && bottom < rect.Bottom) {
      // Indices continue from the right side. Example: w = 5, h = 3 numbers top 0..4, right 5..6,
      // bottom 7..10 and left 11, giving 12 border pixels each once.
      for (int x = std::max(r.Left, rect.Left); x < std::min(right, rect.Right); ++x)
        put(x, bottom, stipple(w + (h - 1) + (right - 1 - x)));
    }
    // Likewise a frame one column wide has its left side drawn already as its right side.
    if (w > 1 && r.Left >= rect.Left && r.Left < rect.Right) {
      for (int y = std::max(r.Top + 1, rect.Top); y < std::min(bottom, rect.Bottom); ++y)
        put(r.Left, y, stipple(w + (h - 1) + (w - 1) + (bottom - 1 - y)));
    }
  }
  // Handles: squares from (hx - 3, hy - 3) to (hx + 3, hy + 3), filled white
  // and outlined black (both opaque, so the blend is a plain write).
  const int mid_x = (r.Left + r.Right) / 2;
  const int mid_y = (r.Top + r.Bottom) / 2;
  const Point handles[] = {{r.Left, r.Top},     {r.Right, r.Top}, {r.Left, r.Bottom},
                           {r.Right, r.Bottom}, {mid_x, r.Top},   {r.Left, mid_y},
                           {r.Right, mid_y},    {mid_x, r.Bottom}};
  // Handles drawn later overwrite earlier ones where boxes overlap on small frames.
  for (const Point& hp : handles) {
    const Rect box{hp.X - kHandleSize, hp.Y - kHandleSize, hp.X + kHandleSize, hp.Y + kHandleSize};
    const Rect part = Intersect(box, rect);
    for (int y = part.Top; y < part.Bottom; ++y) {
      for (int x = part.Left; x < part.Right; ++x) {
        const bool edge =
            x == box.Left || x == box.Right - 1 || y == box.Top || y == box.Bottom - 1;
        put(x, y, edge ? kHandleFrame : kHandleFill);
      }
    }
  }
}

// Records the zone under the pointer, the starting placement and the pointer's offset from the
// top-left corner, so a move keeps the grab point under the pointer.
void SelectionFrame::MouseDown(MouseButton, ShiftState, int x, int y) {
  m_drag = ZoneAt(x, y);
  if (m_drag == FrameZone::None) return;
  m_drag_start = Placement();
  m_offset_x = x - m_drag_start.Left;
  m_offset_y = y - m_drag_start.Top;
}

// With no drag, only the cursor is updated to match the zone under the pointer.
void SelectionFrame::MouseMove(ShiftState, int x, int y) {
  if (m_drag == FrameZone::None) {
    switch (ZoneAt(x, y)) {
      case FrameZone::TopLeft:
      case FrameZone::BottomRight:
        m_current_cursor = kCursorSizeNWSE;
        break;
      case FrameZone::TopRight:
      case FrameZone::BottomLeft:
        m_current_cursor = kCursorSizeNESW;
        break;
      case FrameZone::Left:
      case FrameZone::Right:
        m_current_cursor = kCursorSizeWE;
        break;
      case FrameZone::Top:
      case FrameZone::Bottom:
        m_current_cursor = kCursorSizeNS;
        break;
      default:
        m_current_cursor = LayerCursor();
        break;
    }
    return;
  }

  // Every move starts again from the placement at press, not the current one. Example: start {10,
  // 10, 60, 40} grabbed at (20, 15) gives offsets 10 and 5; moving to (50, 30) yields {40, 25, 90,
  // 55}.
  FloatRect next = m_drag_start;
  if (m_drag == FrameZone::Move) {
    const double width = next.Right - next.Left;
    const double height = next.Bottom - next.Top;
    next.Left = x - m_offset_x;
    next.Top = y - m_offset_y;
    next.Right = next.Left + width;
    next.Bottom = next.Top + height;
  } else {
    const bool left_edge = m_drag == FrameZone::Left || m_drag == FrameZone::TopLeft ||
                           m_drag == FrameZone::BottomLeft;
    const bool right_edge = m_drag == FrameZone::Right || m_drag == FrameZone::TopRight ||
                            m_drag == FrameZone::BottomRight;
    const bool top_edge =
        m_drag == FrameZone::Top || m_drag == FrameZone::TopLeft || m_drag == FrameZone::TopRight;
    const bool bottom_edge = m_drag == FrameZone::Bottom || m_drag == FrameZone::BottomLeft ||
                             m_drag == FrameZone::BottomRight;
    if (left_edge) {
      next.Left = x;
      // The dragged edge stops at the minimum size: Right 60, minimum width 8 and x = 58 give Left
      // 52.
      if (next.Right - next.Left < m_min_width) next.Left = next.Right - m_min_width;
    }
    if (right_edge) {
      next.Right = x;
      if (next.Right - next.Left < m_min_width) next.Right = next.Left + m_min_width;
    }
    if (top_edge) {
      next.Top = y;
      if (next.Bottom - next.Top < m_min_height) next.Top = next.Bottom - m_min_height;
    }
    if (bottom_edge) {
      next.Bottom = y;
      if (next.Bottom - next.Top < m_min_height) next.Bottom = next.Top + m_min_height;
    }
  }
  // The resizing callback receives the proposed rectangle before it is applied.
  if (m_on_resizing) m_on_resizing(*this, next);
  if (!(next == Placement())) SetPlacement(next);
}

// Any button release ends the drag.
void SelectionFrame::MouseUp(MouseButton, ShiftState, int, int) { m_drag = FrameZone::None; }

// --- CanvasViewModel ----------------------------------------------------------------

CanvasViewModel::CanvasViewModel() : m_bitmap(std::make_unique<Bitmap32>()) {
  // The own bitmap is drawn unscaled at the view origin, so its change rectangles are already view
  // coordinates.
  m_bitmap->SetChangeHandler([this](const Rect& r) { Invalidate(r); });
}

CanvasViewModel::~CanvasViewModel() {
  // The widget that listens may already be half gone; freeing the layers must
  // not call back into it.
  m_on_invalidate = nullptr;
  // Each layer's destructor calls LayerDestroyed, which reads m_layers, so the layers are freed
  // while the view is still whole.
  DeleteAllLayers();
  m_bitmap->SetChangeHandler({});
}

// Negative sizes count as 0; the whole new view is repainted only if the size changed.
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

// The view owns the layer; it goes on top, and the reference stays valid until the layer is
// deleted.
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

int CanvasViewModel::IndexOf(const Layer* layer) const {
  for (size_t i = 0; i < m_layers.size(); ++i) {
    if (m_layers[i].get() == layer) return int(i);
  }
  return -1;
}

void CanvasViewModel::DeleteLayer(Layer* layer) {
  const int index = IndexOf(layer);
  if (index < 0) return;
  // Invalidated before destruction, while PaintArea can still be called.
  if (layer->Shown()) Invalidate(layer->PaintArea());
  // The layer is taken out of the list before it is freed, so LayerDestroyed and anything it
  // triggers see a list without it.
  std::unique_ptr<Layer> owned = std::move(m_layers[size_t(index)]);
  m_layers.erase(m_layers.begin() + index);
  owned.reset();
}

void CanvasViewModel::DeleteAllLayers() {
  while (!m_layers.empty()) DeleteLayer(m_layers.back().get());
}

// The index applies to the list after removal: [A, B, C] moving A to 2 becomes [B, C] and then [B,
// C, A].
void CanvasViewModel::MoveLayer(Layer* layer, int new_index) {
  const int index = IndexOf(layer);
  if (index < 0 || new_index < 0 || index == new_index) return;
  std::unique_ptr<Layer> owned = std::move(m_layers[size_t(index)]);
  m_layers.erase(m_layers.begin() + index);
  m_layers.insert(m_layers.begin() + new_index, std::move(owned));
  if (layer->Shown()) Invalidate(layer->PaintArea());
}

// When the listener goes while buttons are held, capture stays on until they are released. Frames
// whose child this was forget it and stop dragging.
void CanvasViewModel::LayerDestroyed(Layer* layer) {
  if (m_listener == layer) {
    m_listener = nullptr;
    m_captured = m_buttons != 0;
  }
  if (m_hover == layer) m_hover = nullptr;
  for (const auto& other : m_layers) {
    if (auto* frame = dynamic_cast<SelectionFrame*>(other.get());
        frame != nullptr && frame->m_child == layer) {
      frame->m_child = nullptr;
      frame->m_drag = FrameZone::None;
    }
  }
}

void CanvasViewModel::RepaintView() { Invalidate(Rect{0, 0, m_width, m_height}); }

// Clips to the view and bitmap bounds, ignores rectangles already covered, drops those the new one
// covers, and collapses the list into its bounding box past kMaxDirtyRects. The callback fires
// only when the list goes from empty to non-empty.
void CanvasViewModel::Invalidate(const Rect& rect) {
  // The control normally has the canvas size; the bitmap's bounds count too,
  // so a view whose size was never set still repaints its picture.
  const Rect bounds = Union(Rect{0, 0, m_width, m_height}, m_bitmap->BoundsRect());
  const Rect r = Intersect(rect, bounds);
  if (r.IsEmpty()) return;
  const bool was_empty = m_dirty.empty();
  for (const Rect& d : m_dirty) {
    // Example: with {0, 0, 10, 10} pending, invalidating {2, 2, 5, 5} adds nothing.
    if (ContainsRect(d, r)) return;
  }
  std::erase_if(m_dirty, [&](const Rect& d) { return ContainsRect(r, d); });
  m_dirty.push_back(r);
  if (m_dirty.size() > kMaxDirtyRects) {
    Rect all = m_dirty.front();
    for (const Rect& d : m_dirty) all = Union(all, d);
    m_dirty.assign(1, all);
  }
  if (was_empty && m_on_invalidate) m_on_invalidate();
}

// The swap leaves the list empty, so the next Invalidate signals again.
std::vector<Rect> CanvasViewModel::TakeDirtyRects() {
  std::vector<Rect> taken;
  taken.swap(m_dirty);
  return taken;
}

// dest points at rect's top-left pixel; each layer gets dest offset to its own clipped area.
void CanvasViewModel::Compose(const Rect& rect, Color32* dest, int stride,
                              bool fill_background) const {
  const Bitmap32& own = *m_bitmap;
  // An opaque own bitmap that covers the rectangle hides the control colour.
  const bool hidden_by_bitmap =
      own.DrawMode() == DrawMode::Opaque && ContainsRect(own.BoundsRect(), rect);
  // The background can be skipped only when the opaque bitmap covers every pixel of rect.
  if (fill_background && !hidden_by_bitmap) {
    const Color32 color = ToColor32(m_color);
    Color32* row = dest;
    for (int y = rect.Top; y < rect.Bottom; ++y, row += stride) {
      std::fill(row, row + rect.Width(), color);
    }
  }
  const Rect part = Intersect(own.BoundsRect(), rect);
  if (!part.IsEmpty()) {
    Color32* out = dest + size_t(part.Top - rect.Top) * size_t(stride) + (part.Left - rect.Left);
    for (int y = part.Top; y < part.Bottom; ++y, out += stride) {
      // The own bitmap sits at the view origin, one bitmap pixel per view pixel.
      CombineRow(own.DrawMode(), own.ScanLine(y) + part.Left, out, part.Width(), own.MasterAlpha(),
                 own.OuterColor());
    }
  }
  for (const auto& layer : m_layers) {
    if (!layer->Shown()) continue;
    const Rect area = Intersect(layer->PaintArea(), rect);
    if (area.IsEmpty()) continue;
    layer->Compose(area,
                   dest + size_t(area.Top - rect.Top) * size_t(stride) + (area.Left - rect.Left),
                   stride);
  }
}

// Guards the public entry: a null buffer or empty rectangle draws nothing.
void CanvasViewModel::ComposeRect(const Rect& rect, Color32* dest, int stride) const {
  if (dest == nullptr || rect.IsEmpty()) return;
  Compose(rect, dest, stride, true);
}

// Draws the view without its control colour into dest at rect.
void CanvasViewModel::PaintViewTo(Bitmap32& dest, const Rect& rect) const {
  const Bitmap32& own = *m_bitmap;
  if (dest.Empty() || rect.IsEmpty()) return;
  // A rectangle of the bitmap's size composes straight into dest. Example: bitmap 100 x 80, rect
  // {-10, 5, 90, 85} and dest 200 x 60 give view {10, 0, 100, 55}, drawn from dest row 5, column
  // 0.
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
  // Other sizes first flatten the layers into a bitmap of the view's size, then transfer it into
  // rect; a non-opaque result is blended.
  Bitmap32 flat(own.Width(), own.Height());
  Compose(own.BoundsRect(), flat.Bits(), flat.Width(), false);
  flat.SetDrawMode(own.DrawMode() == DrawMode::Opaque ? DrawMode::Opaque : DrawMode::Blend);
  (void)flat.TransferTo(&dest, rect, flat.BoundsRect());
}

// --- Mouse routing -------------------------------------------------------------

namespace {
// One bit per button, so m_buttons tracks every button held at once.
unsigned ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return 1;
    case MouseButton::Right:
      return 2;
    case MouseButton::Middle:
      return 4;
  }
  return 0;
}
}  // namespace

// Searches from the end, so the topmost shown layer that takes the mouse and is hit wins.
Layer* CanvasViewModel::LayerAt(int x, int y) const {
  for (size_t i = m_layers.size(); i-- > 0;) {
    Layer* layer = m_layers[i].get();
    if (layer->Shown() && layer->TakesMouse() && layer->HitTest(x, y)) return layer;
  }
  return nullptr;
}

void CanvasViewModel::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
  m_buttons |= ButtonBit(button);
  // A layer that took an earlier press keeps getting events until every button is up.
  Layer* layer = m_listener != nullptr ? m_listener : LayerAt(x, y);
  // A left press captures the mouse even over no layer.
  if (button == MouseButton::Left || layer != nullptr) m_captured = true;
  m_hover = layer;
  if (layer != nullptr) {
    m_listener = layer;
    layer->MouseDown(button, shift, x, y);
  }
  // The layer may free itself on the way (LayerDestroyed then clears the
  // hover); the handler sees no layer in that case.
  if (m_hover != layer) layer = nullptr;
  if (m_on_mouse_down) m_on_mouse_down(button, shift, x, y, layer);
}

void CanvasViewModel::MouseMove(ShiftState shift, int x, int y) {
  Layer* layer = m_listener != nullptr ? m_listener : LayerAt(x, y);
  m_hover = layer;
  if (layer != nullptr) layer->MouseMove(shift, x, y);
  if (m_hover != layer) layer = nullptr;
  if (m_on_mouse_move) m_on_mouse_move(shift, x, y, layer);
}

void CanvasViewModel::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
  m_buttons &= ~ButtonBit(button);
  Layer* layer = m_listener != nullptr ? m_listener : LayerAt(x, y);
  m_hover = layer;
  if (layer != nullptr) layer->MouseUp(button, shift, x, y);
  if (m_hover != layer) layer = nullptr;
  // Only the release of the last held button ends the capture and frees the listener.
  if (m_buttons == 0) {
    m_listener = nullptr;
    m_captured = false;
  }
  if (m_on_mouse_up) m_on_mouse_up(button, shift, x, y, layer);
}

// The capturing layer's cursor comes first, then the hovered layer's, then the view's own.
CursorId CanvasViewModel::CurrentCursor() const {
  const Layer* layer = m_listener != nullptr ? m_listener : m_hover;
  return layer != nullptr ? layer->CurrentCursor() : m_cursor;
}

}  // namespace morvelo
