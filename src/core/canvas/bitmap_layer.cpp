/*
 * Owns a Bitmap32 and subscribes to its change reports. BitmapChanged does two things with each
 * report: it adds the rectangle to m_changed for TakeChangedArea, and it turns it into a repaint
 * of the view, scaled into the placement. Compose writes into the caller's buffer. When the
 * placement rounded to pixels has the bitmap's size, it passes bitmap rows straight through.
 * Otherwise it stretches the bitmap by nearest neighbour. In both cases it combines the pixels
 * with the bitmap's draw mode, master alpha and outer colour.
 */
#include "core/canvas/bitmap_layer.h"

#include <cmath>
#include <vector>

#include "core/raster/blend.h"

namespace morvelo {

BitmapLayer::BitmapLayer(CanvasViewModel& view)
    : PositionedLayer(view), m_bitmap(std::make_unique<Bitmap32>()) {
  m_bitmap->SetChangeHandler([this](const Rect& r) { BitmapChanged(r); });
}

// Detaches the handler before the members are destroyed, so the bitmap can no longer call
// BitmapChanged on a layer that is being torn down.
BitmapLayer::~BitmapLayer() { m_bitmap->SetChangeHandler({}); }

Rect BitmapLayer::TakeChangedArea() {
  const Rect changed = m_changed;
  m_changed = Rect{};
  return changed;
}

// The change is recorded even when the layer is hidden or set not to repaint. With an empty bitmap
// or an empty placement, the whole placement is repainted instead. Example: a 100-pixel-wide
// bitmap in a 200-pixel placement gives sx = 2. A change from column 10 to 20 then repaints
// columns 19 to 41, counted from area.Left.
void BitmapLayer::BitmapChanged(const Rect& bitmap_rect) {
  m_changed = UniteRects(m_changed, bitmap_rect);
  if (NoRepaint() || !Shown()) return;
  const Rect area = RoundRect(Placement());
  const int bw = m_bitmap->Width();
  const int bh = m_bitmap->Height();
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

// `rect` is in view coordinates and `dest` points at its top-left pixel. Custom mode draws nothing
// here, and Blend with a master alpha of 0 would be invisible, so both return early.
void BitmapLayer::Compose(const Rect& rect, Color32* dest, int stride) const {
  const Bitmap32& bitmap = *m_bitmap;
  if (bitmap.Empty()) return;
  const Rect area = RoundRect(Placement());
  const Rect part = IntersectRects(area, rect);
  if (part.IsEmpty()) return;
  const DrawMode mode = bitmap.DrawMode();
  const uint32_t master = bitmap.MasterAlpha();
  if (mode == DrawMode::Custom || (mode == DrawMode::Blend && master == 0)) return;
  const Color32 outer = bitmap.OuterColor();
  const int count = part.Width();
  Color32* out = dest + size_t(part.Top - rect.Top) * size_t(stride) + (part.Left - rect.Left);

  // Same size: bitmap row y - area.Top lines up pixel for pixel with view row y.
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
    return int((int64_t(2 * i + 1) * source) / (int64_t(2) * placed));
  };
  // The column map depends only on x, so it is computed once per call and reused for every row.
  std::vector<int> columns(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    columns[size_t(i)] = nearest(part.Left + i - area.Left, bitmap.Width(), area.Width());
  }
  std::vector<Color32> row(static_cast<size_t>(count));
  for (int y = part.Top; y < part.Bottom; ++y, out += stride) {
    const int sy_index = nearest(y - area.Top, bitmap.Height(), area.Height());
    const Color32* src = bitmap.ScanLine(sy_index);
    for (int i = 0; i < count; ++i) row[size_t(i)] = src[columns[size_t(i)]];
    CombineRow(mode, row.data(), out, count, master, outer);
  }
}

}  // namespace morvelo
