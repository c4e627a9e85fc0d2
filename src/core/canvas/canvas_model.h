#pragma once

#include <memory>

#include "core/canvas/canvas_size.h"
#include "core/canvas/canvas_view_model.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// One canvas: the view's own bitmap in the canvas colour and four layers with
// fixed roles, composed bottom first in the view's layer list:
//   BackgroundLayer  grid or stele lines, DrawMode::Blend, transparent
//   DrawingLayer     all committed ink, DrawMode::Blend, transparent
//   PreviewLayer     XOR rubber band of lines and shapes, DrawMode::Transparent keyed
//                    on opaque black, hidden while unused
//   FloatingLayer    a lifted piece during an area move, DrawMode::Transparent, hidden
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
  Status SetupCanvas(int width, int height, ColorRef color);

  // Puts the preview layer away: opaque black, keyed on opaque black, hidden
  // and lowered to the bottom. Does nothing before the first SetupCanvas.
  void ClearOverlay();
  // Fills the whole drawing layer with its OuterColor.
  void ClearDrawing();

  // Attaches the frame with handles to `layer_or_null`, or detaches and hides
  // it. The frame is created on first use.
  void SetSelection(PositionedLayer* layer_or_null);
  PositionedLayer* Selection() const { return m_selection; }
  SelectionFrame* FrameOrNull() const { return m_frame; }

  bool HasCanvas() const { return m_drawing != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  ColorRef CanvasColor() const { return m_color; }

  CanvasViewModel& View() { return *m_view; }
  BitmapLayer& BackgroundLayer() { return *m_background; }
  BitmapLayer& DrawingLayer() { return *m_drawing; }
  BitmapLayer& PreviewLayer() { return *m_preview; }
  BitmapLayer& FloatingLayer() { return *m_floating; }

 private:
  void Build(int width, int height, ColorRef color);

  std::unique_ptr<CanvasViewModel> m_view;
  BitmapLayer* m_background = nullptr;
  BitmapLayer* m_drawing = nullptr;
  BitmapLayer* m_preview = nullptr;
  BitmapLayer* m_floating = nullptr;
  SelectionFrame* m_frame = nullptr;
  PositionedLayer* m_selection = nullptr;
  int m_width = 0;
  int m_height = 0;
  ColorRef m_color = 0;
};

}  // namespace morvelo
