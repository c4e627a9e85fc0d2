#include "core/teaching/glyph_painter.h"

#include <algorithm>
#include <cstdint>

#include "core/raster/blend.h"
#include "core/teaching/outline_flattening.h"

namespace morvelo {

namespace {

// `rgb` at opacity `a` (1..255) over the pixel `dst`, alpha included, so a
// model painted on a transparent layer keeps its own opacity and one painted
// on an opaque picture blends as ink does.
inline uint32_t Over(uint32_t rgb, uint32_t a, uint32_t dst) {
  const uint32_t dst_alpha = dst >> 24;
  if (a == 255 || dst_alpha == 0) return rgb | (a << 24);
  const uint32_t rest = MulDiv255(dst_alpha, 255 - a);  // what shows of dst
  const uint32_t out_alpha = a + rest;
  const auto channel = [&](int shift) {
    const uint32_t f = (rgb >> shift) & 0xFF;
    const uint32_t b = (dst >> shift) & 0xFF;
    return ((f * a + b * rest) + out_alpha / 2) / out_alpha;
  };
  return (out_alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

Rect GlyphPainter::Paint(Bitmap32& bitmap, const CharacterStrokes& glyph, StrokeRange range,
                         const CellTransform& cell, ColorRef color, int alpha) {
  m_contours.clear();
  const size_t first = std::min(range.First, glyph.Strokes.size());
  const size_t count = std::min(range.Count, glyph.Strokes.size() - first);
  for (size_t i = first; i < first + count; ++i)
    FlattenOutline(glyph.Strokes[i].Outline, cell, kFlatteningTolerance, m_contours);
  return Fill(bitmap, m_contours, color, alpha);
}

Rect GlyphPainter::Fill(Bitmap32& bitmap, std::span<const PolygonContour> contours, ColorRef color,
                        int alpha) {
  if (bitmap.Empty() || contours.empty() || alpha <= 0) return Rect{};
  const uint32_t rgb = ToColor32(color) & 0x00FFFFFFu;
  const float opacity = float(std::min(alpha, 255));
  Rect changed{bitmap.Width(), bitmap.Height(), 0, 0};
  m_filler.Rasterize(bitmap.BoundsRect(), contours,
                     [&](int x, int y, int count, const float* coverage) {
                       auto* row = bitmap.ScanLine(y) + x;
                       int first = count;
                       int last = -1;
                       for (int i = 0; i < count; ++i) {
                         const uint32_t a = uint32_t(coverage[i] * opacity + 0.5f);
                         if (a == 0) continue;
                         row[i] = Over(rgb, a, row[i]);
                         first = std::min(first, i);
                         last = i;
                       }
                       if (last < 0) return;
                       changed.Left = std::min(changed.Left, x + first);
                       changed.Right = std::max(changed.Right, x + last + 1);
                       changed.Top = std::min(changed.Top, y);
                       changed.Bottom = std::max(changed.Bottom, y + 1);
                     });
  if (changed.IsEmpty()) return Rect{};
  bitmap.Changed(changed);
  return changed;
}

}  // namespace morvelo
