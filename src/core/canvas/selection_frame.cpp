/*
 * Implements the frame layer that moves and resizes another positioned layer. A press picks a zone
 * with ZoneAt and records the placement at that moment. Each later move builds a new placement
 * from that record, lets the resizing handler adjust it, and applies it. PlacementChanged copies
 * each applied placement to the child. The release ends the drag, and after it moves only choose
 * the cursor.
 */
#include "core/canvas/selection_frame.h"

#include <algorithm>
#include <cstdlib>

namespace morvelo {

SelectionFrame::SelectionFrame(CanvasViewModel& view) : PositionedLayer(view) {}

SelectionFrame::~SelectionFrame() = default;

void SelectionFrame::SetFrameChild(PositionedLayer* child) {
  // Detach before SetPlacement, because its PlacementChanged would otherwise push the new child's
  // placement onto the old child.
  m_child = nullptr;
  m_drag = FrameZone::None;
  if (child == nullptr) return;
  SetPlacement(child->Placement());
  SetScaleWithView(child->ScaleWithView());
  m_child = child;
}

void SelectionFrame::ChildDestroyed(const Layer* layer) {
  if (m_child != layer) return;
  m_child = nullptr;
  m_drag = FrameZone::None;
}

void SelectionFrame::PlacementChanged() {
  // Every placement change of the frame, whether from a drag or a direct SetPlacement, is copied
  // to the child, which repaints itself through its own SetPlacement.
  if (m_child != nullptr) m_child->SetPlacement(Placement());
}

FrameZone SelectionFrame::ZoneAt(Point at) const {
  const Rect r = RoundRect(Placement());
  // Zones reach t = 4 pixels each way. For Left 10 and Right 50 the last column is 49, so x from
  // 45 to 53 counts as right, and the top and bottom handles need x within 4 of mid_x 29.
  constexpr int t = kHandleSize + 1;
  const int x = at.X;
  const int y = at.Y;
  const int left = r.Left;
  const int top = r.Top;
  const int right = r.Right - 1;    // last column
  const int bottom = r.Bottom - 1;  // last row
  const int mid_x = (left + right) / 2;
  const int mid_y = (top + bottom) / 2;
  auto near = [](int a, int b) { return std::abs(a - b) <= t; };
  // Corners are tried before edge middles and Move last, so on a small frame where zones overlap
  // the corner wins.
  if (near(x, right) && near(y, bottom)) return FrameZone::BottomRight;
  if (near(x, left) && near(y, bottom)) return FrameZone::BottomLeft;
  if (near(x, right) && near(y, top)) return FrameZone::TopRight;
  if (near(x, left) && near(y, top)) return FrameZone::TopLeft;
  if (near(x, right) && near(y, mid_y)) return FrameZone::Right;
  if (near(x, mid_x) && near(y, bottom)) return FrameZone::Bottom;
  if (near(x, left) && near(y, mid_y)) return FrameZone::Left;
  if (near(x, mid_x) && near(y, top)) return FrameZone::Top;
  if (r.Contains(at)) return FrameZone::Move;
  return FrameZone::None;
}

Rect SelectionFrame::PaintArea() const {
  const Rect r = RoundRect(Placement());
  // Grown by kHandleSize on each side so that repainting the area also covers the handles centred
  // on the edges.
  return Rect{r.Left - kHandleSize, r.Top - kHandleSize, r.Right + kHandleSize,
              r.Bottom + kHandleSize};
}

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
  // The stipple index runs on around the perimeter. For w = 5 the top row takes 0..4, the right
  // column continues at 5 below the top-right pixel, and each later side skips the corner already
  // drawn.
  if (!r.IsEmpty()) {
    const int w = r.Width();
    const int h = r.Height();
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
    // h > 1 and w > 1 keep a one-row or one-column frame from drawing the same pixels again with
    // other stipple indexes.
    if (h > 1 && bottom >= rect.Top && bottom < rect.Bottom) {
      for (int x = std::max(r.Left, rect.Left); x < std::min(right, rect.Right); ++x)
        put(x, bottom, stipple(w + (h - 1) + (right - 1 - x)));
    }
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
  for (const Point& hp : handles) {
    // The box's right and bottom are exclusive. Its outermost rows and columns take kHandleFrame,
    // the inside takes kHandleFill, and IntersectRects clips it to the painted rectangle.
    const Rect box{hp.X - kHandleSize, hp.Y - kHandleSize, hp.X + kHandleSize, hp.Y + kHandleSize};
    const Rect part = IntersectRects(box, rect);
    for (int y = part.Top; y < part.Bottom; ++y) {
      for (int x = part.Left; x < part.Right; ++x) {
        const bool edge =
            x == box.Left || x == box.Right - 1 || y == box.Top || y == box.Bottom - 1;
        put(x, y, edge ? kHandleFrame : kHandleFill);
      }
    }
  }
}

void SelectionFrame::PointerDown(Point at) {
  m_drag = ZoneAt(at);
  if (m_drag == FrameZone::None) return;
  // The start placement and the press's offset from its top-left are kept, so every move is
  // computed from them and not from the previous move.
  m_drag_start = Placement();
  m_offset_x = at.X - m_drag_start.Left;
  m_offset_y = at.Y - m_drag_start.Top;
}

void SelectionFrame::PointerMove(Point at) {
  const int x = at.X;
  const int y = at.Y;
  if (m_drag == FrameZone::None) {
    // Without a drag only the cursor changes: corner and edge zones pick a resize cursor, while
    // Move and None fall back to the layer's own cursor.
    switch (ZoneAt(at)) {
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

  FloatRect next = m_drag_start;
  if (m_drag == FrameZone::Move) {
    const double width = next.Right - next.Left;
    const double height = next.Bottom - next.Top;
    // Moving keeps the grab offset and the start size, so only the position changes.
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
    // A dragged edge jumps to the pointer, then is pushed back to keep the minimum size: with
    // Right 100 and MinWidth 10, a pointer at x 95 gives Left 90.
    if (left_edge) {
      next.Left = x;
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
  // The handler may rewrite next, and the placement is applied only when the result differs.
  if (m_on_resizing) m_on_resizing(*this, next);
  if (!(next == Placement())) SetPlacement(next);
}

// Ending the drag makes later moves choose the cursor again.
void SelectionFrame::PointerUp(Point) { m_drag = FrameZone::None; }

}  // namespace morvelo
