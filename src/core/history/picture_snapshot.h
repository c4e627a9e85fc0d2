#pragma once

#include <cstdint>
#include <vector>

#include "core/history/layer_snapshot.h"
#include "core/raster/bitmap32.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// One layer of a picture snapshot with what decides how it is painted.
struct SnapshotLayer {
  LayerSnapshot Pixels;
  morvelo::DrawMode DrawMode = morvelo::DrawMode::Blend;
  uint32_t MasterAlpha = 255;
  Color32 OuterColor = 0;
  // Where the layer lies on the picture; a size other than the snapshot's
  // stretches it by nearest neighbour, as the view paints it.
  Rect Placement;
};

// The layer as `bitmap`'s drawing properties paint it at `placement`.
SnapshotLayer MakeSnapshotLayer(const Bitmap32& bitmap, LayerSnapshot pixels,
                                const Rect& placement);

// Everything the picture of a work is flattened from, taken on the
// user-interface thread and flattened on a worker (autosave).
struct PictureSnapshot {
  int Width = 0;
  int Height = 0;
  // The canvas colour, under every layer.
  Color32 Background = 0xFFFFFFFFu;
  // Bottom first.
  std::vector<SnapshotLayer> Layers;
};

// The flattened picture the work-file writer takes: Background, then each
// layer combined by its draw mode (Opaque copies, Blend blends with its
// master alpha, Transparent skips pixels equal to OuterColor, Custom paints
// nothing), cut to the picture. The same pixels the view composes at one to
// one. Safe on any thread. Fails with ErrorKind::OutOfMemory when the
// picture's memory cannot be had, and with ErrorKind::InvalidArgument for a
// negative size.
Result<Bitmap32> FlattenPicture(const PictureSnapshot& snapshot);

}  // namespace morvelo
