/*
 * Flattens layered bitmaps into one picture, and keeps a windowless canvas whose layers can be
 * rebuilt and flattened. Setup must run before Render so that the size and the layers match.
 * Render passes the background, drawing and floating layers, in that order, to
 * RenderCanvasPicture.
 */
#include "core/documents/headless_canvas.h"

#include "core/drawing/canvas_size.h"

namespace morvelo {

TBitmap32 RenderCanvasPicture(int width, int height, TColor color,
                              std::span<const CanvasLayerView> layers) {
  TBitmap32 picture;
  picture.SetDimensions(width, height);
  picture.FillAll(ToColor32(color));
  for (const CanvasLayerView& layer : layers) {
    // Hidden, missing and empty layers are skipped, and the result of TransferTo is discarded.
    if (!layer.Visible || layer.Bitmap == nullptr || layer.Bitmap->Empty()) continue;
    (void)layer.Bitmap->TransferTo(&picture, layer.Location, layer.Bitmap->BoundsRect());
  }
  return picture;
}

Status HeadlessCanvas::Setup(int width, int height, TColor color) {
  auto size = CheckCanvasSize(width, height);
  // A refused size returns here, before any field changes.
  MORVELO_TRY(size);
  Width = size->Width;
  Height = size->Height;
  Color = color;
  for (TBitmap32* layer : {&BackgroundLayer, &DrawingLayer}) {
    layer->SetDimensions(0, 0);
    layer->SetDimensions(Width, Height);
    layer->SetDrawMode(TDrawMode::dmBlend);
    layer->SetMasterAlpha(255);
    // The outer colour is copied from the pixel at (0, 0) of the freshly sized layer.
    layer->SetOuterColor(layer->PixelAt(0, 0));
  }
  FloatingLayer.SetDimensions(0, 0);
  FloatingLayer.SetDrawMode(TDrawMode::dmTransparent);
  FloatingLocation = {};
  FloatingVisible = false;
  SelectionBox = {};
  SelectionVisible = false;
  return {};
}

TBitmap32 HeadlessCanvas::Render() const {
  // The background and drawing layers are always shown at the origin, and the selection frame is
  // not drawn.
  const CanvasLayerView layers[] = {
      {&BackgroundLayer, TRect{0, 0, BackgroundLayer.Width(), BackgroundLayer.Height()}, true},
      {&DrawingLayer, TRect{0, 0, DrawingLayer.Width(), DrawingLayer.Height()}, true},
      {&FloatingLayer, FloatingLocation, FloatingVisible},
  };
  return RenderCanvasPicture(Width, Height, Color, layers);
}

}  // namespace morvelo
