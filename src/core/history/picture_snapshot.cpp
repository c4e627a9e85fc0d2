/*
 * Flattens a picture snapshot into one bitmap. FlattenPicture fills the canvas colour and paints
 * the layers bottom first through PaintLayer. PaintLayer clips each layer's placement to the
 * picture and reads the layer's tiles into a band buffer one tile row at a time. Where the
 * placement's size differs from the snapshot's, it picks source pixels by nearest neighbour, then
 * hands each row to the blend routine of the layer's draw mode. MakeSnapshotLayer pairs a bitmap's
 * drawing properties with its pixels.
 */
#include "core/history/picture_snapshot.h"

#include <algorithm>
#include <new>

#include "core/raster/blend.h"

namespace morvelo {

namespace {

void CombinePixels(const SnapshotLayer& layer, const Color32* src, Color32* dst, int count) {
  switch (layer.DrawMode) {
    case DrawMode::Opaque:
      OpaqueRow(src, dst, count);
      break;
    case DrawMode::Blend:
      BlendRow(src, dst, count, layer.MasterAlpha);
      break;
    case DrawMode::Transparent:
      TransparentRow(src, dst, count, layer.OuterColor);
      break;
    // Custom layers never get here, because PaintLayer returns before painting them.
    case DrawMode::Custom:
      break;
  }
}

// The source index a placed pixel shows when `source` pixels are stretched
// over `placed` ones: the one holding the placed pixel's centre, in integers
// so that a centre on a border always goes to the right.
int NearestSource(int i, int source, int placed) {
  // Worked case: with source 3 and placed 6, i = 0, 1, 2 and 5 give 0, 0, 1 and 2. With source 2
  // and placed 1, the centre lies on a border and goes to 1. int64 keeps (2i + 1) * source from
  // overflowing.
  return int((int64_t(2 * i + 1) * source) / (int64_t(2) * placed));
}

void PaintLayer(const SnapshotLayer& layer, Bitmap32& picture) {
  const LayerSnapshot& pixels = layer.Pixels;
  const Rect& place = layer.Placement;
  // An empty layer or placement, a Custom layer and a Blend layer with master alpha 0 all leave
  // the picture untouched.
  if (pixels.Empty() || place.IsEmpty()) return;
  if (layer.DrawMode == DrawMode::Custom ||
      (layer.DrawMode == DrawMode::Blend && layer.MasterAlpha == 0)) {
    return;
  }
  // The placement cut to the picture, so a layer partly off the canvas paints only its visible
  // part.
  const Rect part{std::max(place.Left, 0), std::max(place.Top, 0),
                  std::min(place.Right, picture.Width()), std::min(place.Bottom, picture.Height())};
  if (part.IsEmpty()) return;
  const bool one_to_one = place.Width() == pixels.Width() && place.Height() == pixels.Height();

  // One band of tile rows at a time, so the layer is never unpacked whole.
  std::vector<Color32> band(size_t(pixels.Columns()) * kTileSize * kTileSize);
  // A full tile row is Columns() * kTileSize wide, at least the layer's width, as ReadTileRow
  // requires.
  const int band_stride = pixels.Columns() * kTileSize;
  // -1 matches no tile row, so the first picture row always reads its band.
  int band_row = -1;
  std::vector<int> columns;
  std::vector<Color32> stretched;
  if (!one_to_one) {
    columns.resize(size_t(part.Width()));
    for (int i = 0; i < part.Width(); ++i) {
      // The column map depends only on x, so it is built once per layer; indices count from the
      // placement's left edge.
      columns[size_t(i)] = NearestSource(part.Left + i - place.Left, pixels.Width(), place.Width());
    }
    stretched.resize(size_t(part.Width()));
  }
  for (int y = part.Top; y < part.Bottom; ++y) {
    const int sy =
        one_to_one ? y - place.Top : NearestSource(y - place.Top, pixels.Height(), place.Height());
    // sy never decreases as y grows, so each tile row is unpacked at most once per layer, even
    // when stretching repeats or skips rows.
    if (sy / kTileSize != band_row) {
      band_row = sy / kTileSize;
      pixels.ReadTileRow(band_row, band.data(), band_stride);
    }
    const Color32* row = band.data() + size_t(sy % kTileSize) * size_t(band_stride);
    Color32* out = picture.ScanLine(y) + part.Left;
    if (one_to_one) {
      // Skips the layer columns that lie left of the picture.
      CombinePixels(layer, row + (part.Left - place.Left), out, part.Width());
    } else {
      for (int i = 0; i < part.Width(); ++i) stretched[size_t(i)] = row[columns[size_t(i)]];
      CombinePixels(layer, stretched.data(), out, part.Width());
    }
  }
}

}  // namespace

SnapshotLayer MakeSnapshotLayer(const Bitmap32& bitmap, LayerSnapshot pixels,
                                const Rect& placement) {
  SnapshotLayer layer;
  layer.Pixels = std::move(pixels);
  // Drawing properties are copied now, so later changes to the bitmap do not alter the snapshot.
  layer.DrawMode = bitmap.DrawMode();
  layer.MasterAlpha = bitmap.MasterAlpha();
  layer.OuterColor = bitmap.OuterColor();
  layer.Placement = placement;
  return layer;
}

Result<Bitmap32> FlattenPicture(const PictureSnapshot& snapshot) {
  // Only negative sizes are rejected here.
  if (snapshot.Width < 0 || snapshot.Height < 0) {
    return MakeError(ErrorKind::InvalidArgument, "快照的尺寸无效。");
  }
  try {
    // Allocation failures here and in PaintLayer's buffers are caught below and reported as
    // OutOfMemory.
    Bitmap32 picture(snapshot.Width, snapshot.Height);
    picture.FillAll(snapshot.Background);
    for (const SnapshotLayer& layer : snapshot.Layers) PaintLayer(layer, picture);
    return picture;
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法合成作品的画面。");
  }
}

}  // namespace morvelo
