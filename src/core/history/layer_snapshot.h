#pragma once

#include <memory>
#include <vector>

#include "core/history/tile_data.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// A layer's pixels at one moment, as kTileSize tiles shared with the history
// that took it: cheap to take (no pixel is copied), never changed afterwards,
// and safe to read on any thread while the layer goes on changing.
class LayerSnapshot {
 public:
  // An empty snapshot (0 x 0).
  LayerSnapshot() = default;
  // `tiles` row by row, ceil(width / kTileSize) per row, each of the size its
  // place in the grid gives.
  LayerSnapshot(int width, int height, std::vector<std::shared_ptr<const TileData>> tiles);

  // A snapshot that copies the pixels of `bitmap`, for a layer no history
  // keeps (a lifted piece): proportional to its size. Fails with
  // ErrorKind::OutOfMemory and nothing made when the memory runs out.
  static Result<LayerSnapshot> CopyOf(const Bitmap32& bitmap);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width == 0 || m_height == 0; }
  int Columns() const { return (m_width + kTileSize - 1) / kTileSize; }
  int Rows() const { return (m_height + kTileSize - 1) / kTileSize; }
  const TileData& Tile(int column, int row) const {
    return *m_tiles[size_t(row) * size_t(Columns()) + size_t(column)];
  }

  // Writes every pixel to `dest` (Width() x Height(), rows `stride` pixels
  // apart).
  void ReadPixels(Color32* dest, int stride) const;
  // Writes the pixels of tile row `row` (picture rows row * kTileSize up to
  // the next tile row or the bottom) to `dest`, rows `stride` pixels apart,
  // at least Width() wide.
  void ReadTileRow(int row, Color32* dest, int stride) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::shared_ptr<const TileData>> m_tiles;
};

}  // namespace morvelo
