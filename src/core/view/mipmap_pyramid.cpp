#include "core/view/mipmap_pyramid.h"

#include <algorithm>
#include <cassert>

namespace morvelo {

namespace {

constexpr uint32_t kLowBytes = 0x00FF00FFu;

// The average of four pixels, each of the four bytes rounded to nearest:
// two bytes at a time in 16-bit lanes of one 32-bit word (at most
// 4 x 255 + 2 per lane, so no lane overflows into the next).
inline Color32 Average4(Color32 a, Color32 b, Color32 c, Color32 d) {
  const uint32_t low = (a & kLowBytes) + (b & kLowBytes) + (c & kLowBytes) + (d & kLowBytes);
  const uint32_t high = ((a >> 8) & kLowBytes) + ((b >> 8) & kLowBytes) + ((c >> 8) & kLowBytes) +
                        ((d >> 8) & kLowBytes);
  return (((low + 0x00020002u) >> 2) & kLowBytes) |
         ((((high + 0x00020002u) >> 2) & kLowBytes) << 8);
}

// Writes `area` of the level below `source` (half its size, rounded up)
// into `dest`, rows `dest_stride` apart.
void Halve(const PictureRef& source, const Rect& area, Color32* dest, int dest_stride) {
  const int last_x = source.Width - 1;
  const int last_y = source.Height - 1;
  // Columns whose pair lies wholly inside the source take the fast loop.
  const int paired_right = std::min(area.Right, source.Width / 2);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const Color32* top = source.Row(2 * y);
    const Color32* bottom = source.Row(std::min(2 * y + 1, last_y));
    Color32* out = dest + ptrdiff_t(y) * dest_stride;
    int x = area.Left;
    for (; x < paired_right; ++x) {
      out[x] = Average4(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
    }
    for (; x < area.Right; ++x) {
      const int x1 = std::min(2 * x + 1, last_x);
      out[x] = Average4(top[2 * x], top[x1], bottom[2 * x], bottom[x1]);
    }
  }
}

}  // namespace

void MipmapPyramid::Clear() {
  m_levels.clear();
  m_width = m_height = 0;
}

void MipmapPyramid::Rebuild(const PictureRef& picture) {
  Clear();
  if (picture.Empty()) return;
  try {
    m_levels.resize(kLevels);
    int width = picture.Width;
    int height = picture.Height;
    for (Pixels& level : m_levels) {
      width = (width + 1) / 2;
      height = (height + 1) / 2;
      level.Width = width;
      level.Height = height;
      level.Data.resize(size_t(width) * size_t(height));
    }
  } catch (...) {
    Clear();
    throw;
  }
  m_width = picture.Width;
  m_height = picture.Height;
  Update(picture, Rect{0, 0, picture.Width, picture.Height});
}

Rect MipmapPyramid::LevelRect(const Rect& changed, int level) {
  if (changed.IsEmpty()) return Rect{};
  const int size = 1 << level;
  // Arithmetic shifts round towards minus infinity, as the edges need.
  return Rect{changed.Left >> level, changed.Top >> level, (changed.Right + size - 1) >> level,
              (changed.Bottom + size - 1) >> level};
}

void MipmapPyramid::Update(const PictureRef& picture, const Rect& changed) {
  if (m_levels.empty()) return;
  assert(picture.Width == m_width && picture.Height == m_height);
  if (picture.Width != m_width || picture.Height != m_height) return;
  PictureRef source = picture;
  for (int k = 1; k <= kLevels; ++k) {
    Pixels& level = m_levels[size_t(k - 1)];
    Rect area = LevelRect(changed, k);
    area = Rect{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, level.Width),
                std::min(area.Bottom, level.Height)};
    if (area.IsEmpty()) return;
    Halve(source, area, level.Data.data(), level.Width);
    source = PictureRef{level.Data.data(), level.Width, level.Height, level.Width};
  }
}

PictureRef MipmapPyramid::Level(int level) const {
  assert(level >= 1 && level <= kLevels && !m_levels.empty());
  const Pixels& pixels = m_levels[size_t(level - 1)];
  return PictureRef{pixels.Data.data(), pixels.Width, pixels.Height, pixels.Width};
}

}  // namespace morvelo
