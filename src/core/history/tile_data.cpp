#include "core/history/tile_data.h"

#include <lz4.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace morvelo {

namespace {

// Whether all `count` pixels equal `color`. Written as one OR of
// differences per row so the compiler vectorises it.
bool RowIsColor(const Color32* row, int count, Color32 color) {
  uint32_t diff = 0;
  for (int x = 0; x < count; ++x) diff |= row[x] ^ color;
  return diff == 0;
}

// Scratch pixels for unpacking a compressed tile, one per thread: tiles are
// read on the user-interface thread and by snapshot workers at once.
Color32* UnpackBuffer() {
  thread_local std::vector<Color32> buffer(size_t(kTileSize) * kTileSize);
  return buffer.data();
}

// The shared-pointer control block and allocator overhead of one tile,
// counted so that many small uniform tiles are not taken for free.
constexpr size_t kTileOverhead = 32;

}  // namespace

TileData::TileData(Private, int width, int height, Storage storage, Color32 color)
    : m_width(width), m_height(height), m_storage(storage), m_color(color) {}

std::shared_ptr<const TileData> TileData::FromPixels(const Color32* pixels, int stride, int width,
                                                     int height) {
  assert(width >= 1 && width <= kTileSize && height >= 1 && height <= kTileSize);
  const Color32 first = pixels[0];
  bool uniform = true;
  for (int y = 0; y < height && uniform; ++y) {
    uniform = RowIsColor(pixels + ptrdiff_t(y) * stride, width, first);
  }
  if (uniform) return FromColor(first, width, height);
  auto tile = std::make_shared<TileData>(Private{}, width, height, Storage::Raw, 0);
  tile->m_pixels.resize(size_t(width) * size_t(height));
  Color32* out = tile->m_pixels.data();
  for (int y = 0; y < height; ++y, out += width) {
    std::memcpy(out, pixels + ptrdiff_t(y) * stride, size_t(width) * sizeof(Color32));
  }
  return tile;
}

std::shared_ptr<const TileData> TileData::FromColor(Color32 color, int width, int height) {
  return std::make_shared<TileData>(Private{}, width, height, Storage::Uniform, color);
}

std::shared_ptr<const TileData> TileData::Compressed() const {
  if (m_storage != Storage::Raw) return nullptr;
  const int raw_bytes = int(m_pixels.size() * sizeof(Color32));
  thread_local std::vector<char> scratch(size_t(LZ4_compressBound(kTileSize * kTileSize * 4)));
  const int packed_bytes = LZ4_compress_default(reinterpret_cast<const char*>(m_pixels.data()),
                                                scratch.data(), raw_bytes, int(scratch.size()));
  // A tile that packs to more than half its size is kept raw: such blocks
  // (noise, photographs) unpack several times slower than a copy, which an
  // undo of a whole 4K layer would feel, and save little memory.
  if (packed_bytes <= 0 || packed_bytes > raw_bytes / 2) return nullptr;
  auto tile = std::make_shared<TileData>(Private{}, m_width, m_height, Storage::Compressed, 0);
  tile->m_packed.assign(scratch.data(), scratch.data() + packed_bytes);
  return tile;
}

size_t TileData::MemoryBytes() const {
  return sizeof(TileData) + kTileOverhead + m_pixels.capacity() * sizeof(Color32) +
         m_packed.capacity();
}

void TileData::ReadPixels(Color32* dest, int stride) const {
  const size_t row_bytes = size_t(m_width) * sizeof(Color32);
  switch (m_storage) {
    case Storage::Uniform:
      for (int y = 0; y < m_height; ++y)
        std::fill_n(dest + ptrdiff_t(y) * stride, m_width, m_color);
      return;
    case Storage::Raw:
      for (int y = 0; y < m_height; ++y) {
        std::memcpy(dest + ptrdiff_t(y) * stride, m_pixels.data() + size_t(y) * size_t(m_width),
                    row_bytes);
      }
      return;
    case Storage::Compressed: {
      const int raw_bytes = m_width * m_height * int(sizeof(Color32));
      // Rows that lie back to back take the pixels directly.
      Color32* target = stride == m_width ? dest : UnpackBuffer();
      const int got = LZ4_decompress_safe(m_packed.data(), reinterpret_cast<char*>(target),
                                          int(m_packed.size()), raw_bytes);
      // The block was made by Compressed() and never changes; a failure here
      // is a bug, and the tile reads as transparent rather than as garbage.
      assert(got == raw_bytes);
      if (got != raw_bytes) std::fill_n(target, size_t(m_width) * size_t(m_height), Color32{0});
      if (target == dest) return;
      for (int y = 0; y < m_height; ++y) {
        std::memcpy(dest + ptrdiff_t(y) * stride, target + size_t(y) * size_t(m_width), row_bytes);
      }
      return;
    }
  }
}

bool TileData::SamePixels(const Color32* pixels, int stride, const Rect& area) const {
  assert(area.Left >= 0 && area.Top >= 0 && area.Right <= m_width && area.Bottom <= m_height);
  if (area.IsEmpty()) return true;
  const Color32* ours = nullptr;
  switch (m_storage) {
    case Storage::Uniform:
      for (int y = area.Top; y < area.Bottom; ++y) {
        if (!RowIsColor(pixels + ptrdiff_t(y) * stride + area.Left, area.Width(), m_color)) {
          return false;
        }
      }
      return true;
    case Storage::Raw:
      ours = m_pixels.data();
      break;
    case Storage::Compressed: {
      // Only the rows down to the area's last are unpacked.
      Color32* unpacked = UnpackBuffer();
      const int needed = area.Bottom * m_width * int(sizeof(Color32));
      const int got = LZ4_decompress_safe_partial(
          m_packed.data(), reinterpret_cast<char*>(unpacked), int(m_packed.size()), needed,
          kTileSize * kTileSize * int(sizeof(Color32)));
      assert(got >= needed);
      if (got < needed) return false;
      ours = unpacked;
      break;
    }
  }
  const size_t row_bytes = size_t(area.Width()) * sizeof(Color32);
  for (int y = area.Top; y < area.Bottom; ++y) {
    if (std::memcmp(pixels + ptrdiff_t(y) * stride + area.Left,
                    ours + size_t(y) * size_t(m_width) + area.Left, row_bytes) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace morvelo
