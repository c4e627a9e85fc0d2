#include "core/teaching/glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/raster/blend.h"
#include "core/teaching/outline_flattening.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const uint32_t opacity = uint32_t(std::min(alpha, 255));
  const uint32_t rgb = ToColor32(color) & 0x00FFFFFFu;

  // The pixels the contours can touch, cut to the bitmap.
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  for (const PolygonContour& contour : contours) {
    for (const FloatPoint& p : contour) {
      min_x = std::min(min_x, p.X);
      max_x = std::max(max_x, p.X);
      min_y = std::min(min_y, p.Y);
      max_y = std::max(max_y, p.Y);
    }
  }
  if (!(min_x <= max_x && min_y <= max_y)) return Rect{};
  const auto to_int = [](double v, int low, int high) {
    return int(std::clamp(v, double(low), double(high)));
  };
  const Rect box{
      to_int(std::floor(min_x), 0, bitmap.Width()), to_int(std::floor(min_y), 0, bitmap.Height()),
      to_int(std::ceil(max_x), 0, bitmap.Width()), to_int(std::ceil(max_y), 0, bitmap.Height())};
  if (box.IsEmpty()) return Rect{};

  // The filler blends by the bitmap rule, which keeps the destination's alpha
  // and so cannot lay a model on a transparent layer. It fills white into a
  // cleared mask instead, where each pixel ends up holding its coverage
  // (0xFFFFFFFF for whole, the coverage in every colour byte for partial);
  // the mask is then composited and cleared again as it is read.
  const int width = box.Width();
  const int height = box.Height();
  const size_t needed = size_t(width) * size_t(height);
  if (m_mask.size() < needed) m_mask.assign(needed, 0);
  m_shifted.resize(contours.size());
  for (size_t i = 0; i < contours.size(); ++i) {
    m_shifted[i].resize(contours[i].size());
    for (size_t k = 0; k < contours[i].size(); ++k)
      m_shifted[i][k] = FloatPoint{contours[i][k].X - box.Left, contours[i][k].Y - box.Top};
  }
  const PixelTarget mask{m_mask.data(), width, height, width};
  const Rect covered = m_filler.Fill(mask, m_shifted, 0xFFFFFFFFu);
  if (covered.IsEmpty()) return Rect{};

  Rect changed{box.Right, box.Bottom, box.Left, box.Top};
  for (int y = covered.Top; y < covered.Bottom; ++y) {
    uint32_t* cover = m_mask.data() + size_t(y) * size_t(width);
    auto* dst = bitmap.ScanLine(box.Top + y) + box.Left;
    int first = covered.Right;
    int last = -1;
    int x = covered.Left;
#if defined(__SSE2__)
    // Four pixels at a time where the mask is empty, or whole and the model
    // opaque: the bulk of a glyph.
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi32(-1);
    const __m128i solid = _mm_set1_epi32(int(rgb | 0xFF000000u));
    for (; x + 4 <= covered.Right; x += 4) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(m, zero)) == 0xFFFF) continue;
      if (opacity == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(m, whole)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), solid);
        first = std::min(first, x);
        last = x + 3;
      } else {
        for (int k = x; k < x + 4; ++k) {
          const uint32_t coverage = cover[k] == 0xFFFFFFFFu ? 255 : (cover[k] & 0xFF);
          const uint32_t a = opacity == 255 ? coverage : MulDiv255(coverage, opacity);
          if (a == 0) continue;
          dst[k] = Over(rgb, a, dst[k]);
          first = std::min(first, k);
          last = k;
        }
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cover + x), zero);
    }
#endif
    for (; x < covered.Right; ++x) {
      const uint32_t m = cover[x];
      if (m == 0) continue;
      cover[x] = 0;
      const uint32_t coverage = m == 0xFFFFFFFFu ? 255 : (m & 0xFF);
      const uint32_t a = opacity == 255 ? coverage : MulDiv255(coverage, opacity);
      if (a == 0) continue;
      dst[x] = Over(rgb, a, dst[x]);
      first = std::min(first, x);
      last = x;
    }
    if (last < 0) continue;
    changed.Left = std::min(changed.Left, box.Left + first);
    changed.Right = std::max(changed.Right, box.Left + last + 1);
    changed.Top = std::min(changed.Top, box.Top + y);
    changed.Bottom = std::max(changed.Bottom, box.Top + y + 1);
  }
  if (changed.IsEmpty()) return Rect{};
  bitmap.Changed(changed);
  return changed;
}

}  // namespace morvelo
