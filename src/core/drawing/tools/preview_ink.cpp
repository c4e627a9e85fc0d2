#include "core/drawing/tools/preview_ink.h"

#include "core/raster/device_canvas.h"

namespace morvelo {

void PreparePreviewPen(CanvasModel& canvas, const DrawingState& state) {
  (void)canvas.PreviewLayer().TakeChangedArea();
  DeviceCanvas& preview = canvas.PreviewLayer().Bitmap().Canvas();
  preview.Pen().SetMode(PenMode::Xor);
  preview.Pen().SetStyle(PenStyle::Solid);
  preview.Brush().SetColor(state.CurrentColor);
  preview.Pen().SetColor(state.CurrentColor);
  preview.Pen().SetWidth(state.PenSize);
}

void CommitPreview(CanvasModel& canvas) {
  BitmapLayer& preview = canvas.PreviewLayer();
  // The preview covers the drawing pixel for pixel, and outside what was
  // drawn into it since the press it holds only its key colour: moving that
  // part alone gives the same drawing, and the step its true extent.
  const Rect drawn = IntersectRects(preview.TakeChangedArea(), RoundRect(preview.Placement()));
  if (!drawn.IsEmpty())
    (void)preview.Bitmap().TransferTo(&canvas.DrawingLayer().Bitmap(), drawn, drawn);
  canvas.ClearOverlay();
}

void ShowPreview(CanvasModel& canvas) {
  BitmapLayer& layer = canvas.PreviewLayer();
  layer.SetShown(true);
  layer.RaiseToTop();
}

}  // namespace morvelo
