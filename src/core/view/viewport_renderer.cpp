#include "core/view/viewport_renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvelo {

namespace {

constexpr uint32_t kLowBytes = 0x00FF00FFu;
// Past this many rectangles a list collapses into its bounding box: drawing
// a little more beats tracking many slivers.
constexpr size_t kMaxRects = 16;

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

void AddRect(std::vector<Rect>& rects, const Rect& rect) {
  if (rect.IsEmpty()) return;
  for (const Rect& r : rects) {
    if (Contains(r, rect)) return;
  }
  std::erase_if(rects, [&](const Rect& r) { return Contains(rect, r); });
  rects.push_back(rect);
  if (rects.size() > kMaxRects) {
    Rect all;
    for (const Rect& r : rects) all = Union(all, r);
    rects.assign(1, all);
  }
}

// The mipmap level a zoom reads: the smallest one still at least as fine
// as the zoom (0, the picture itself, from 100 % up).
int LevelFor(double zoom) {
  if (zoom >= 1.0) return 0;
  // The tolerance keeps exact powers of two (1/4 computed as 0.25000000001)
  // on their own level.
  const int level = int(std::floor(std::log2(1.0 / zoom) + 1e-9));
  return std::clamp(level, 0, MipmapPyramid::kLevels);
}

// The weighted sum of three pixels, weights out of 256 adding up to 256,
// each byte rounded to nearest; two bytes at a time in 16-bit lanes (at most
// 255 x 256 + 128 per lane).
inline Color32 Weigh3(Color32 a, Color32 b, Color32 c, uint32_t wa, uint32_t wb, uint32_t wc) {
  const uint32_t low = (a & kLowBytes) * wa + (b & kLowBytes) * wb + (c & kLowBytes) * wc;
  const uint32_t high =
      ((a >> 8) & kLowBytes) * wa + ((b >> 8) & kLowBytes) * wb + ((c >> 8) & kLowBytes) * wc;
  return (((low + 0x00800080u) >> 8) & kLowBytes) | ((high + 0x00800080u) & ~kLowBytes);
}

// out[i] = Weigh3(a[i], b[i], c[i], wa, wb, wc) for `count` pixels.
void WeighRows(const Color32* a, const Color32* b, const Color32* c, uint32_t wa, uint32_t wb,
               uint32_t wc, Color32* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each byte in a 16-bit lane: the same sums and
  // rounding as Weigh3, so both give the same pixels.
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi16(128);
  const __m128i weight_a = _mm_set1_epi16(int16_t(wa));
  const __m128i weight_b = _mm_set1_epi16(int16_t(wb));
  const __m128i weight_c = _mm_set1_epi16(int16_t(wc));
  for (; i + 4 <= count; i += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i pc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), weight_a), round);
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), weight_a), round);
    low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), weight_b));
    high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), weight_b));
    low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(pc, zero), weight_c));
    high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(pc, zero), weight_c));
    const __m128i packed = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
  }
#endif
  for (; i < count; ++i) out[i] = Weigh3(a[i], b[i], c[i], wa, wb, wc);
}

}  // namespace

ViewportRenderer::ViewportRenderer() = default;
ViewportRenderer::~ViewportRenderer() = default;

Status ViewportRenderer::SetPicture(const PictureRef& picture) {
  m_picture = PictureRef{};
  m_pyramid_dirty.clear();
  m_sampling_ready = false;
  InvalidateViewport();
  try {
    m_pyramid.Rebuild(picture);
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法缩放显示画面。");
  }
  m_picture = picture.Empty() ? PictureRef{} : picture;
  return {};
}

void ViewportRenderer::PictureChanged(const Rect& rect) {
  if (m_picture.Empty()) return;
  const Rect changed = Intersect(rect, Rect{0, 0, m_picture.Width, m_picture.Height});
  if (changed.IsEmpty()) return;
  AddRect(m_pyramid_dirty, changed);
  // A level pixel holds 2^level picture pixels a side, and a filtered
  // viewport pixel reads the level pixels its area touches.
  const int level = LevelFor(m_transform.Zoom());
  const int block = 1 << level;
  const Rect blocks{changed.Left & -block, changed.Top & -block,
                    (changed.Right + block - 1) & -block, (changed.Bottom + block - 1) & -block};
  Rect view = m_transform.CanvasRectToViewport(blocks);
  view = Rect{view.Left - 1, view.Top - 1, view.Right + 1, view.Bottom + 1};
  AddRect(m_dirty, Intersect(view, Rect{0, 0, m_width, m_height}));
}

Status ViewportRenderer::SetViewportSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_width && height == m_height) return {};
  m_sampling_ready = false;
  try {
    m_pixels.assign(size_t(width) * size_t(height), m_outside);
    for (auto& row : m_filtered) row.assign(size_t(width), 0);
  } catch (const std::bad_alloc&) {
    m_pixels.clear();
    m_width = m_height = 0;
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法显示画面。");
  }
  m_width = width;
  m_height = height;
  InvalidateViewport();
  return {};
}

void ViewportRenderer::SetTransform(const ViewTransform& transform) {
  if (transform == m_transform) return;
  const ViewTransform old = m_transform;
  m_transform = transform;
  m_sampling_ready = false;
  const int dx = transform.Scroll().X - old.Scroll().X;
  const int dy = transform.Scroll().Y - old.Scroll().Y;
  if (transform.Zoom() != old.Zoom() || std::abs(dx) >= m_width || std::abs(dy) >= m_height) {
    InvalidateViewport();
    return;
  }
  // A scroll at the same zoom moves what is drawn (each viewport pixel's
  // sampling depends only on scroll + position) and draws what it uncovers.
  const int row_pixels = m_width - std::abs(dx);
  const int from_x = std::max(dx, 0);
  const int to_x = std::max(-dx, 0);
  auto move_row = [&](int y) {
    std::memmove(&m_pixels[size_t(y) * size_t(m_width) + size_t(to_x)],
                 &m_pixels[size_t(y + dy) * size_t(m_width) + size_t(from_x)],
                 size_t(row_pixels) * sizeof(Color32));
  };
  if (dy >= 0) {
    for (int y = 0; y < m_height - dy; ++y) move_row(y);
  } else {
    for (int y = m_height - 1; y >= -dy; --y) move_row(y);
  }
  std::vector<Rect> moved;
  for (const Rect& r : m_dirty) {
    AddRect(moved, Intersect(Rect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy},
                             Rect{0, 0, m_width, m_height}));
  }
  m_dirty.swap(moved);
  if (dx > 0) AddRect(m_dirty, Rect{m_width - dx, 0, m_width, m_height});
  if (dx < 0) AddRect(m_dirty, Rect{0, 0, -dx, m_height});
  if (dy > 0) AddRect(m_dirty, Rect{0, m_height - dy, m_width, m_height});
  if (dy < 0) AddRect(m_dirty, Rect{0, 0, m_width, -dy});
}

void ViewportRenderer::SetOutsideColor(Color32 color) {
  if (color == m_outside) return;
  m_outside = color;
  InvalidateViewport();
}

void ViewportRenderer::InvalidateViewport() {
  m_dirty.clear();
  if (m_width > 0 && m_height > 0) m_dirty.push_back(Rect{0, 0, m_width, m_height});
}

PictureRef ViewportRenderer::SourceLevel() const {
  return m_level == 0 ? m_picture : m_pyramid.Level(m_level);
}

void ViewportRenderer::BuildAxis(Axis& axis, int viewport_size, int scroll, int picture_size,
                                 int level_size) {
  const double zoom = m_transform.Zoom();
  const double level_scale = double(1 << m_level);
  axis.First = axis.Last = 0;
  axis.Source.clear();
  axis.Weight.clear();
  axis.WeightLanes.clear();
  // Viewport pixels whose centre lies on the picture; they are consecutive.
  int first = -1;
  int last = -1;
  for (int v = 0; v < viewport_size; ++v) {
    const double centre = (v + 0.5 + scroll) / zoom;
    if (centre >= 0 && centre < picture_size) {
      if (first < 0) first = v;
      last = v + 1;
    }
  }
  if (first < 0) return;
  axis.First = first;
  axis.Last = last;
  axis.Source.resize(size_t(last - first) * 3);
  axis.Weight.resize(size_t(last - first) * 3);
  for (int v = first; v < last; ++v) {
    int32_t* source = &axis.Source[size_t(v - first) * 3];
    uint16_t* weight = &axis.Weight[size_t(v - first) * 3];
    if (m_sampling == Sampling::Nearest) {
      // The same arithmetic as ViewTransform::CanvasPixelAt, so the pointer
      // and the picture agree on every pixel.
      const double centre = (v + 0.5 + scroll) / zoom;
      const int pixel = std::min(int(std::floor(centre / level_scale)), level_size - 1);
      source[0] = source[1] = source[2] = pixel;
      weight[0] = 256;
      weight[1] = weight[2] = 0;
      continue;
    }
    // The area the viewport pixel covers, in level pixels, cut to the
    // picture's own extent there (a level's last pixel may cover less).
    const double extent = picture_size / level_scale;
    const double from = std::max((v + scroll) / zoom / level_scale, 0.0);
    const double to = std::min((v + 1.0 + scroll) / zoom / level_scale, extent);
    const int first_pixel = std::min(int(std::floor(from)), level_size - 1);
    int taps = 0;
    double share[3] = {0, 0, 0};
    for (int p = first_pixel; p < to && taps < 3; ++p, ++taps) {
      source[taps] = std::min(p, level_size - 1);
      share[taps] = std::min(to, p + 1.0) - std::max(from, double(p));
    }
    const double total = to - from;
    int sum = 0;
    int largest = 0;
    for (int t = 0; t < 3; ++t) {
      if (t >= taps) {
        source[t] = source[0];
        weight[t] = 0;
        continue;
      }
      weight[t] = uint16_t(std::lround(256.0 * share[t] / total));
      sum += weight[t];
      if (weight[t] > weight[largest]) largest = t;
    }
    weight[largest] = uint16_t(weight[largest] + 256 - sum);
  }
  const size_t count = size_t(last - first);
  axis.WeightLanes.resize(count * 3 * 4);
  for (size_t t = 0; t < 3; ++t) {
    for (size_t i = 0; i < count; ++i) {
      std::fill_n(&axis.WeightLanes[(t * count + i) * 4], 4, axis.Weight[i * 3 + t]);
    }
  }
}

void ViewportRenderer::PrepareSampling() {
  if (m_sampling_ready) return;
  m_sampling_ready = true;
  if (m_picture.Empty()) {
    m_columns = Axis{};
    m_rows = Axis{};
    return;
  }
  const double zoom = m_transform.Zoom();
  m_level = LevelFor(zoom);
  // Below 100 %, the zoom over the level's scale: 1 when the level is shown
  // pixel for pixel, between 1/2 and 1 when it is filtered further.
  const double ratio = zoom * double(1 << m_level);
  m_sampling = zoom >= 1.0 || std::abs(ratio - 1.0) < 1e-9 ? Sampling::Nearest : Sampling::Area;
  const PictureRef level = SourceLevel();
  BuildAxis(m_columns, m_width, m_transform.Scroll().X, m_picture.Width, level.Width);
  BuildAxis(m_rows, m_height, m_transform.Scroll().Y, m_picture.Height, level.Height);
}

void ViewportRenderer::DrawRowNearest(const Color32* source_row, Color32* out, int left,
                                      int right) const {
  const int32_t* source = &m_columns.Source[size_t(left - m_columns.First) * 3];
  const int count = right - left;
  // Sources never step by more than one pixel, so first and last one apart
  // by the count mean a contiguous run (100 %, or a level shown as it is).
  if (source[3 * (count - 1)] - source[0] == count - 1) {
    std::memcpy(out + left, source_row + source[0], size_t(count) * sizeof(Color32));
    return;
  }
  for (int i = 0; i < count; ++i) out[left + i] = source_row[source[3 * i]];
}

void ViewportRenderer::FilterRow(const Color32* source_row, Color32* out, int left,
                                 int right) const {
  const size_t begin = size_t(left - m_columns.First);
  const int32_t* source = &m_columns.Source[begin * 3];
  int x = left;
#if defined(__SSE2__)
  // Two viewport pixels at a time: their three taps side by side, each
  // byte in a 16-bit lane, weighed as in Weigh3.
  const size_t count = m_columns.Weight.size() / 3;
  const uint16_t* lanes[3] = {&m_columns.WeightLanes[begin * 4],
                              &m_columns.WeightLanes[(count + begin) * 4],
                              &m_columns.WeightLanes[(2 * count + begin) * 4]};
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi16(128);
  for (; x + 2 <= right; x += 2, source += 6) {
    __m128i sum = round;
    for (int t = 0; t < 3; ++t) {
      const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(source_row[source[t]])),
                                              _mm_cvtsi32_si128(int(source_row[source[3 + t]])));
      const __m128i weights =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[t] + size_t(x - left) * 4));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), weights));
    }
    const __m128i packed = _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), packed);
  }
#endif
  const uint16_t* weight = &m_columns.Weight[size_t(x - m_columns.First) * 3];
  for (; x < right; ++x, source += 3, weight += 3) {
    out[x] = Weigh3(source_row[source[0]], source_row[source[1]], source_row[source[2]], weight[0],
                    weight[1], weight[2]);
  }
}

void ViewportRenderer::Draw(const Rect& rect) {
  const PictureRef level = m_picture.Empty() ? PictureRef{} : SourceLevel();
  const int left = level.Empty() ? rect.Right : std::clamp(m_columns.First, rect.Left, rect.Right);
  const int right = level.Empty() ? rect.Right : std::clamp(m_columns.Last, left, rect.Right);
  for (int i = 0; i < 3; ++i) m_filtered_row[i] = -1;
  int previous_source = -1;
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    Color32* out = m_pixels.data() + size_t(y) * size_t(m_width);
    const bool row_inside = !level.Empty() && y >= m_rows.First && y < m_rows.Last;
    if (!row_inside || left >= right) {
      std::fill(out + rect.Left, out + rect.Right, m_outside);
      previous_source = -1;
      continue;
    }
    std::fill(out + rect.Left, out + left, m_outside);
    std::fill(out + right, out + rect.Right, m_outside);
    const int32_t* source = &m_rows.Source[size_t(y - m_rows.First) * 3];
    const uint16_t* weight = &m_rows.Weight[size_t(y - m_rows.First) * 3];
    if (m_sampling == Sampling::Nearest) {
      if (source[0] == previous_source) {
        // Zoomed in, neighbouring rows show the same source row.
        std::memcpy(out + left, out - m_width + left, size_t(right - left) * sizeof(Color32));
      } else {
        DrawRowNearest(level.Row(source[0]), out, left, right);
      }
      previous_source = source[0];
      continue;
    }
    // Area: the rows this one covers, each filtered across once and kept
    // while the next viewport rows still cover it.
    const Color32* filtered[3];
    for (int t = 0; t < 3; ++t) {
      int slot = -1;
      for (int s = 0; s < 3; ++s) {
        if (m_filtered_row[s] == source[t]) slot = s;
      }
      if (slot < 0) {
        // Reuse a slot no tap of this row needs.
        for (int s = 0; s < 3 && slot < 0; ++s) {
          bool needed = false;
          for (int u = 0; u < 3; ++u) needed = needed || m_filtered_row[s] == source[u];
          if (!needed) slot = s;
        }
        assert(slot >= 0);
        FilterRow(level.Row(source[t]), m_filtered[slot].data(), left, right);
        m_filtered_row[slot] = source[t];
      }
      filtered[t] = m_filtered[slot].data();
    }
    WeighRows(filtered[0] + left, filtered[1] + left, filtered[2] + left, weight[0], weight[1],
              weight[2], out + left, right - left);
  }
}

std::vector<Rect> ViewportRenderer::Update() {
  std::vector<Rect> drawn;
  if (m_dirty.empty()) return drawn;
  PrepareSampling();
  if (m_level > 0 && !m_pyramid_dirty.empty()) {
    for (const Rect& r : m_pyramid_dirty) m_pyramid.Update(m_picture, r);
    m_pyramid_dirty.clear();
  }
  for (const Rect& r : m_dirty) {
    const Rect part = Intersect(r, Rect{0, 0, m_width, m_height});
    if (part.IsEmpty()) continue;
    Draw(part);
    drawn.push_back(part);
  }
  m_dirty.clear();
  return drawn;
}

}  // namespace morvelo
