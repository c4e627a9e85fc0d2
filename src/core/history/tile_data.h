#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// Side of a history tile in pixels. The tiles of a layer start at (0, 0);
// those on the right and bottom edges of a layer whose size is not a multiple
// of the side are narrower or shorter.
inline constexpr int kTileSize = 64;

// The pixels of one tile, never changed once made: history steps, the
// committed state of a layer and autosave snapshots share one copy, on any
// thread. Kept as one colour when every pixel is the same, as the plain
// pixels, or LZ4-compressed.
class TileData {
 public:
  enum class Storage { Uniform, Raw, Compressed };

  // The `width` x `height` pixels at `pixels` (rows `stride` pixels apart),
  // 1 <= width, height <= kTileSize. Stored as one colour when all are equal.
  // Throws std::bad_alloc when the memory cannot be had.
  static std::shared_ptr<const TileData> FromPixels(const Color32* pixels, int stride, int width,
                                                    int height);
  // A tile of `width` x `height` pixels of `color`.
  static std::shared_ptr<const TileData> FromColor(Color32 color, int width, int height);

  // An LZ4-compressed copy of a raw tile; null when this tile is not raw or
  // compression would not halve its bytes (the raw tile then stays, faster
  // to bring back for little more memory). Throws std::bad_alloc.
  std::shared_ptr<const TileData> Compressed() const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Storage Kind() const { return m_storage; }
  // The colour of a uniform tile.
  Color32 UniformColor() const { return m_color; }
  // The bytes this tile holds in memory, its bookkeeping included.
  size_t MemoryBytes() const;

  // Writes the tile's pixels to `dest`, rows `stride` pixels apart.
  void ReadPixels(Color32* dest, int stride) const;
  // Whether the pixels of `area` (tile coordinates, inside the tile) equal
  // those at `pixels`, which holds the tile's top-left pixel, rows `stride`
  // apart.
  bool SamePixels(const Color32* pixels, int stride, const Rect& area) const;

  // Construction goes through the factories above; the tag keeps it out of
  // other hands while letting std::make_shared reach it.
  struct Private {};
  TileData(Private, int width, int height, Storage storage, Color32 color);

 private:
  int m_width;
  int m_height;
  Storage m_storage;
  Color32 m_color;
  std::vector<Color32> m_pixels;  // Raw: width x height, no padding
  std::vector<char> m_packed;     // Compressed: one LZ4 block of the raw pixels
};

}  // namespace morvelo
