#include "core/raster/bitmap32.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>
#include <utility>

#include "core/raster/blend.h"
#include "core/raster/bmp_io.h"
#include "core/raster/device_canvas.h"

namespace morvelo {

void CombineRow(DrawMode mode, const Color32* src, Color32* dst, int count, uint32_t master_alpha,
                Color32 outer, RowStore store) {
  switch (mode) {
    case DrawMode::Opaque:
      OpaqueRow(src, dst, count);
      break;
    case DrawMode::Blend:
      if (master_alpha != 0) BlendRow(src, dst, count, master_alpha, store);
      break;
    case DrawMode::Transparent:
      TransparentRow(src, dst, count, outer);
      break;
    case DrawMode::Custom:
      break;  // no custom combiner exists
  }
}
namespace {

// Transfers of at least this many destination bytes write opaque runs past
// the caches.
constexpr int64_t kStreamingBytes = int64_t{16} << 20;

// floor(a / b) and ceil(a / b) for a >= 0, b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b; }
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Source index of each destination pixel along one axis: the source pixel
// whose area holds the destination pixel's centre, for a destination span of
// `dest_len` pixels mapped onto a source span of `src_len` pixels.
// `first`..`first + count` are the destination offsets wanted.
std::vector<int> NearestMap(int64_t src_start, int64_t src_len, int64_t dest_len, int64_t first,
                            int count) {
  std::vector<int> map(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int64_t k = first + i;
    // 128-bit, as a destination far off the bitmap makes k large.
    map[size_t(i)] = int(src_start + (__int128{2 * k + 1} * src_len) / (2 * dest_len));
  }
  return map;
}

}  // namespace

Bitmap32::Bitmap32() = default;

Bitmap32::Bitmap32(int width, int height) { SetDimensions(width, height); }

Bitmap32::~Bitmap32() = default;

Bitmap32::Bitmap32(Bitmap32&& other) noexcept
    : m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)),
      m_pixels(std::move(other.m_pixels)),
      m_outer_color(other.m_outer_color),
      m_stroke_color(other.m_stroke_color),
      m_draw_mode(other.m_draw_mode),
      m_master_alpha(other.m_master_alpha),
      m_pen_pos(other.m_pen_pos) {
  other.m_pixels.clear();
}

Bitmap32& Bitmap32::operator=(Bitmap32&& other) noexcept {
  if (this == &other) return *this;
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  m_pixels = std::move(other.m_pixels);
  other.m_pixels.clear();
  m_outer_color = other.m_outer_color;
  m_stroke_color = other.m_stroke_color;
  m_draw_mode = other.m_draw_mode;
  m_master_alpha = other.m_master_alpha;
  m_pen_pos = other.m_pen_pos;
  NotifyChanged();
  return *this;
}

void Bitmap32::Assign(const Bitmap32& source) {
  if (this == &source) return;
  m_pixels = source.m_pixels;
  m_width = source.m_width;
  m_height = source.m_height;
  m_outer_color = source.m_outer_color;
  m_stroke_color = source.m_stroke_color;
  m_draw_mode = source.m_draw_mode;
  m_master_alpha = source.m_master_alpha;
  NotifyChanged();
}

void Bitmap32::SetDimensions(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_width && height == m_height) return;
  // Built aside first, so a failed allocation leaves the bitmap as it was.
  std::vector<Color32> pixels(size_t(width) * size_t(height), 0u);
  m_pixels.swap(pixels);
  m_width = width;
  m_height = height;
  NotifyChanged();
}

void Bitmap32::FillAll(Color32 color) {
  if (Empty()) return;
  std::fill(m_pixels.begin(), m_pixels.end(), color);
  NotifyChanged();
}

void Bitmap32::FillBlock(const Rect& rect, Color32 color) {
  const Rect r = IntersectRects(rect, BoundsRect());
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) std::fill_n(ScanLine(y) + r.Left, r.Width(), color);
  Changed(r);
}

void Bitmap32::PlotLine(int x1, int y1, int x2, int y2, Color32 color) {
  // Bresenham walk along the major axis, d pixels from the start pixel, end
  // pixel left out. Pixel i of the walk lies at major = m1 + i * s_major and
  // minor = n1 + s_minor * floor((d / 2 + i * minor_len) / d): the error term
  // starts at d / 2 and steps the minor axis at most once per pixel. The
  // closed form lets the walk start and stop at the bitmap's edges, so a line
  // with far-away end points costs no more than one across the bitmap.
  const int64_t dx = std::llabs(int64_t{x2} - x1);
  const int64_t dy = std::llabs(int64_t{y2} - y1);
  if (dx == 0 && dy == 0) return;
  const bool x_major = dy < dx;
  const int64_t d = x_major ? dx : dy;
  const int64_t minor_len = x_major ? dy : dx;
  const int64_t m1 = x_major ? x1 : y1;
  const int64_t n1 = x_major ? y1 : x1;
  const int s_major = (x_major ? x2 > x1 : y2 > y1) ? 1 : -1;
  const int s_minor = (x_major ? y2 > y1 : x2 > x1) ? 1 : -1;
  const int64_t major_limit = x_major ? m_width : m_height;
  const int64_t minor_limit = x_major ? m_height : m_width;

  // Steps i in [0, d) whose major coordinate lies in [0, major_limit).
  int64_t first = 0;
  int64_t last = d - 1;
  if (s_major > 0) {
    first = std::max(first, -m1);
    last = std::min(last, major_limit - 1 - m1);
  } else {
    first = std::max(first, m1 - (major_limit - 1));
    last = std::min(last, m1);
  }
  if (first <= last) {
    const __int128 start = __int128{d / 2} + __int128{first} * minor_len;
    int64_t minor = n1 + s_minor * int64_t(start / d);
    int64_t error = int64_t(start % d);
    int64_t major = m1 + s_major * first;
    for (int64_t i = first; i <= last; ++i) {
      if (minor >= 0 && minor < minor_limit) {
        if (x_major) {
          m_pixels[Index(int(major), int(minor))] = color;
        } else {
          m_pixels[Index(int(minor), int(major))] = color;
        }
      }
      major += s_major;
      error += minor_len;
      if (error >= d) {
        minor += s_minor;
        error -= d;
      }
    }
  }
  // The end points' box, cut to the bitmap before it is narrowed back to int.
  const auto cut = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, 0, limit)); };
  Changed(Rect{cut(std::min(x1, x2), m_width), cut(std::min(y1, y2), m_height),
               cut(int64_t{std::max(x1, x2)} + 1, m_width),
               cut(int64_t{std::max(y1, y2)} + 1, m_height)});
}

void Bitmap32::PenLineTo(int x, int y) {
  PlotLine(m_pen_pos.X, m_pen_pos.Y, x, y, m_stroke_color);
  m_pen_pos = Point{x, y};
}

namespace {

Status Transfer(const Bitmap32* source, Bitmap32* dest, Rect dest_rect, Rect src_rect) {
  if (dest == nullptr) return MakeError(ErrorKind::InvalidArgument, "没有目标图像，无法传送。");
  if (src_rect.IsEmpty() || dest_rect.IsEmpty()) return {};

  // Cut the source rectangle to the source and the destination rectangle
  // with it, in proportion (left/top rounded up, right/bottom rounded down).
  int64_t s_left = src_rect.Left, s_top = src_rect.Top;
  int64_t s_right = src_rect.Right, s_bottom = src_rect.Bottom;
  int64_t d_left = dest_rect.Left, d_top = dest_rect.Top;
  int64_t d_right = dest_rect.Right, d_bottom = dest_rect.Bottom;
  {
    const int64_t sw = s_right - s_left, sh = s_bottom - s_top;
    const int64_t dw = d_right - d_left, dh = d_bottom - d_top;
    if (s_left < 0) {
      d_left += CeilDiv(-s_left * dw, sw);
      s_left = 0;
    }
    if (s_top < 0) {
      d_top += CeilDiv(-s_top * dh, sh);
      s_top = 0;
    }
    if (s_right > source->Width()) {
      d_right -= FloorDiv((s_right - source->Width()) * dw, sw);
      s_right = source->Width();
    }
    if (s_bottom > source->Height()) {
      d_bottom -= FloorDiv((s_bottom - source->Height()) * dh, sh);
      s_bottom = source->Height();
    }
  }
  const int64_t sw = s_right - s_left, sh = s_bottom - s_top;
  const int64_t dw = d_right - d_left, dh = d_bottom - d_top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return {};

  const DrawMode mode = source->DrawMode();
  if (source->Empty() || dest->Empty()) return {};
  if (mode == DrawMode::Blend && source->MasterAlpha() == 0) return {};
  if (mode == DrawMode::Custom) return {};

  const Rect clip = dest->BoundsRect();
  const Rect drawn{
      int(std::max<int64_t>(d_left, clip.Left)), int(std::max<int64_t>(d_top, clip.Top)),
      int(std::min<int64_t>(d_right, clip.Right)), int(std::min<int64_t>(d_bottom, clip.Bottom))};
  if (drawn.IsEmpty()) return {};

  // A transfer within one bitmap reads from a copy, so rows it has already
  // written are not read again.
  std::vector<Color32> own_copy;
  const Color32* src_bits = source->Bits();
  if (source == dest) {
    own_copy.assign(source->Bits(), source->Bits() + size_t(source->Width()) * source->Height());
    src_bits = own_copy.data();
  }
  const size_t src_stride = size_t(source->Width());

  const int count = drawn.Width();
  const std::vector<int> rows = NearestMap(s_top, sh, dh, drawn.Top - d_top, drawn.Height());
  const bool one_to_one_x = sw == dw;
  std::vector<int> columns;
  std::vector<Color32> row_buffer;
  if (!one_to_one_x) {
    columns = NearestMap(s_left, sw, dw, drawn.Left - d_left, count);
    row_buffer.resize(size_t(count));
  }
  const int64_t first_column = s_left + (drawn.Left - d_left);
  // Far larger than the caches: let opaque runs bypass them.
  const RowStore store = int64_t{count} * drawn.Height() * 4 >= kStreamingBytes
                             ? RowStore::Streaming
                             : RowStore::Cached;

  for (int y = drawn.Top; y < drawn.Bottom; ++y) {
    const Color32* src_row = src_bits + size_t(rows[size_t(y - drawn.Top)]) * src_stride;
    const Color32* src;
    if (one_to_one_x) {
      src = src_row + first_column;
    } else {
      for (int i = 0; i < count; ++i) row_buffer[size_t(i)] = src_row[columns[size_t(i)]];
      src = row_buffer.data();
    }
    Color32* dst = dest->ScanLine(y) + drawn.Left;
    CombineRow(mode, src, dst, count, source->MasterAlpha(), source->OuterColor(), store);
  }
  dest->Changed(drawn);
  return {};
}

}  // namespace

Status Bitmap32::TransferTo(Bitmap32* dest, Rect dest_rect, Rect src_rect) const {
  return Transfer(this, dest, dest_rect, src_rect);
}

void Bitmap32::EndChanges() {
  assert(m_change_count > 0 && "EndChanges without BeginChanges");
  if (m_change_count == 0) return;
  if (--m_change_count > 0 || !m_change_pending) return;
  m_change_pending = false;
  const Rect rect = m_pending_rect;
  if (m_change_handler) m_change_handler(rect);
}

void Bitmap32::Changed(const Rect& rect) {
  const Rect r = IntersectRects(rect, BoundsRect());
  if (r.IsEmpty()) return;
  if (m_change_count > 0) {
    m_pending_rect = m_change_pending ? UniteRects(m_pending_rect, r) : r;
    m_change_pending = true;
    return;
  }
  if (m_change_handler) m_change_handler(r);
}

DeviceCanvas& Bitmap32::Canvas() {
  if (!m_device_canvas) m_device_canvas = std::make_unique<DeviceCanvas>(*this);
  return *m_device_canvas;
}

std::vector<uint8_t> Bitmap32::WriteImage() const { return EncodeBmp32(Bits(), m_width, m_height); }

Status Bitmap32::ReadImage(std::span<const uint8_t> data) {
  try {
    auto image = DecodeBmp(data);
    if (!image) return image.error();
    m_pixels = std::move(image->pixels);
    m_width = image->width;
    m_height = image->height;
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法读入图像。");
  }
  NotifyChanged();
  return {};
}

}  // namespace morvelo
