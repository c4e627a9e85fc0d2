#pragma once

#include <span>

#include "core/raster/bitmap32.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// One layer as the flattening sees it: its bitmap, where it is placed in
// canvas pixels, and whether it is shown. The bitmap's DrawMode and
// MasterAlpha decide how it combines.
struct CanvasLayerView {
  const TBitmap32* Bitmap = nullptr;
  TRect Location;
  bool Visible = true;
};

// The flattened picture of a canvas: `width` x `height`, every pixel first
// ToColor32(color) (the view's own bitmap), then each visible layer combined
// over it in order, bottom to top, at one-to-one scale. The result is opaque
// wherever the layers leave the canvas colour showing.
TBitmap32 RenderCanvasPicture(int width, int height, TColor color,
                              std::span<const CanvasLayerView> layers);

// A canvas without a window, for the command-line tool and for tests: the
// canvas colour and the layers that documents read and write, set up as the
// application's canvas sets them up. The preview layer, which is hidden
// outside a drag, is left out.
struct HeadlessCanvas {
  int Width = 0;
  int Height = 0;
  TColor Color = 0;
  TBitmap32 BackgroundLayer;
  TBitmap32 DrawingLayer;
  TBitmap32 FloatingLayer;
  TRect FloatingLocation;
  bool FloatingVisible = false;
  // The dashed selection frame of the region tools (left, top, right, bottom).
  TRect SelectionBox;
  bool SelectionVisible = false;

  // Rebuilds the canvas: the size is checked as every canvas size is (sides
  // below 1 become 1, absurd sides are refused, leaving the canvas as it was);
  // background and drawing layers of that size, transparent, dmBlend, outer
  // colour 0; an empty, hidden floating layer in dmTransparent.
  Status Setup(int width, int height, TColor color);

  // The flattened picture (RenderCanvasPicture over this canvas's layers).
  TBitmap32 Render() const;
};

}  // namespace morvelo
