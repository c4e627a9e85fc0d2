#pragma once

#include <memory>

#include "core/drawing/canvas_size.h"
#include "core/raster/layer_stack.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// One canvas: the view's own bitmap in the canvas colour and four layers with
// fixed roles, composed bottom first in the view's layer list:
//   BackgroundLayer  grid or stele lines, dmBlend, transparent
//   DrawingLayer     all committed ink, dmBlend, transparent
//   PreviewLayer     XOR rubber band of lines and shapes, dmTransparent keyed
//                    on opaque black, hidden while unused
//   FloatingLayer    a lifted piece during an area move, dmTransparent, hidden
// There is exactly one canvas at a time; SetupCanvas replaces it completely.
class CanvasModel {
 public:
  CanvasModel();
  ~CanvasModel();
  CanvasModel(const CanvasModel&) = delete;
  CanvasModel& operator=(const CanvasModel&) = delete;

  // Builds a new canvas of the given size and colour, replacing the old one
  // with its layers, content and selection frame (a floating piece is
  // discarded, not stamped). Sides below 1 become 1. A side above
  // kMaxCanvasSide is refused with a readable message naming the limit and
  // leaves the old canvas as it was. When the memory runs out while building,
  // the canvas falls back to 1 x 1 in `color` and the error is returned.
  Status SetupCanvas(int width, int height, TColor color);

  // Puts the preview layer away: opaque black, keyed on opaque black, hidden
  // and lowered to the bottom. Does nothing before the first SetupCanvas.
  void ClearOverlay();
  // Fills the whole drawing layer with its OuterColor.
  void ClearDrawing();

  // Attaches the frame with handles to `layer_or_null`, or detaches and hides
  // it. The frame is created on first use.
  void SetSelection(TPositionedLayer* layer_or_null);
  TPositionedLayer* Selection() const { return m_selection; }
  TRubberbandLayer* FrameOrNull() const { return m_frame; }

  bool HasCanvas() const { return m_drawing != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  TColor CanvasColor() const { return m_color; }

  TImage32& View() { return *m_view; }
  TBitmapLayer& BackgroundLayer() { return *m_background; }
  TBitmapLayer& DrawingLayer() { return *m_drawing; }
  TBitmapLayer& PreviewLayer() { return *m_preview; }
  TBitmapLayer& FloatingLayer() { return *m_floating; }

 private:
  void Build(int width, int height, TColor color);

  std::unique_ptr<TImage32> m_view;
  TBitmapLayer* m_background = nullptr;
  TBitmapLayer* m_drawing = nullptr;
  TBitmapLayer* m_preview = nullptr;
  TBitmapLayer* m_floating = nullptr;
  TRubberbandLayer* m_frame = nullptr;
  TPositionedLayer* m_selection = nullptr;
  int m_width = 0;
  int m_height = 0;
  TColor m_color = 0;
};

}  // namespace morvelo
