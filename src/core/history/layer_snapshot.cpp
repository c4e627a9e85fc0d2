/*
 * Builds and reads tiled layer snapshots. CopyOf cuts a bitmap into a grid of kTileSize tiles, row
 * by row, letting TileData::FromPixels choose how each tile is stored. The read methods unpack
 * that grid back into a caller's buffer, one tile row at a time.
 */
#include "core/history/layer_snapshot.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "core/raster/bitmap32.h"

namespace morvelo {

LayerSnapshot::LayerSnapshot(int width, int height,
                             std::vector<std::shared_ptr<const TileData>> tiles)
    : m_width(width), m_height(height), m_tiles(std::move(tiles)) {
  // One tile per grid cell: a layer 2 * kTileSize + 1 pixels wide has 3 columns.
  assert(m_tiles.size() == size_t(Columns()) * size_t(Rows()));
}

Result<LayerSnapshot> LayerSnapshot::CopyOf(const Bitmap32& bitmap) {
  try {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    std::vector<std::shared_ptr<const TileData>> tiles;
    if (!bitmap.Empty()) {
      const int columns = (width + kTileSize - 1) / kTileSize;
      const int rows = (height + kTileSize - 1) / kTileSize;
      tiles.reserve(size_t(columns) * size_t(rows));
      for (int row = 0; row < rows; ++row) {
        const int top = row * kTileSize;
        for (int column = 0; column < columns; ++column) {
          const int left = column * kTileSize;
          // Tiles in the last column or row take only the pixels that remain, so they may be
          // narrower or shorter than kTileSize.
          tiles.push_back(TileData::FromPixels(bitmap.ScanLine(top) + left, width,
                                               std::min(kTileSize, width - left),
                                               std::min(kTileSize, height - top)));
        }
      }
    }
    // An empty bitmap gives a 0 x 0 snapshot with no tiles.
    return LayerSnapshot(bitmap.Empty() ? 0 : width, bitmap.Empty() ? 0 : height, std::move(tiles));
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法保存图层的快照。");
  }
}

void LayerSnapshot::ReadTileRow(int row, Color32* dest, int stride) const {
  const int columns = Columns();
  for (int column = 0; column < columns; ++column) {
    // Tile column c starts c * kTileSize pixels across. Each tile writes only its own width, so
    // the last one may stop short of the next multiple.
    Tile(column, row).ReadPixels(dest + column * kTileSize, stride);
  }
}

void LayerSnapshot::ReadPixels(Color32* dest, int stride) const {
  const int rows = Rows();
  for (int row = 0; row < rows; ++row) {
    // Tile row r starts r * kTileSize picture rows down; ptrdiff_t keeps that offset from
    // overflowing int on large pictures.
    ReadTileRow(row, dest + ptrdiff_t(row) * kTileSize * stride, stride);
  }
}

}  // namespace morvelo
