/*
 * Lifts the ink of a dragged rectangle onto the floating layer and later stamps it back onto the
 * drawing. Press records the corner, each Move keeps the normalized box and shows it as the
 * selection box, and Release copies that box into the floating piece, blanks the source and makes
 * the floating layer the selection. CommitPending stamps the piece where it now sits; Cancel first
 * moves it back to m_lifted_from. Pending state is read from the floating layer's visibility, not
 * from this object.
 */
#include "core/drawing/tools/area_move_tool.h"

#include "core/raster/bitmap32.h"

namespace morvelo {

AreaMoveTool::AreaMoveTool(ToolContext context, ViewportHost& viewport)
    : m_context(context), m_viewport(viewport) {}

void AreaMoveTool::Activate() { m_context.Canvas.ClearOverlay(); }

void AreaMoveTool::Press(const InputPoint& point) {
  m_start = WholePixel(point);
  // Clearing the box means a press released without any move lifts nothing.
  m_box = Rect{};
}

void AreaMoveTool::Move(const InputPoint& point) {
  m_context.Canvas.ClearOverlay();
  const Point at = WholePixel(point);
  m_box = NormalizeRect(Rect{m_start.X, m_start.Y, at.X, at.Y});
  m_viewport.ShowSelectionBox(m_box);
}

AfterStroke AreaMoveTool::Release(const InputPoint&) {
  const Rect r = m_box;
  m_box = Rect{};
  m_viewport.ShowSelectionBox(Rect{});
  // A click or a drag along one row or column normalizes to width or height 0 here, so nothing is
  // lifted.
  if (r.Width() < 1 || r.Height() < 1) return AfterStroke::ReturnToPointer;
  CanvasModel& canvas = m_context.Canvas;
  BitmapLayer& floating = canvas.FloatingLayer();
  Bitmap32& piece = floating.Bitmap();
  Bitmap32& drawing = canvas.DrawingLayer().Bitmap();
  floating.SetShown(true);
  floating.SetScaleWithView(true);
  piece.SetDimensions(r.Width(), r.Height());
  piece.SetDrawMode(DrawMode::Transparent);
  piece.SetOuterColor(piece.PixelAt(0, 0));
  floating.SetPlacement(
      FloatRect{double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)});
  floating.RaiseToTop();
  // The drawing layer transfers with its own DrawMode::Blend: opaque ink
  // arrives unchanged and empty pixels stay 0x00000000, the piece's key colour.
  (void)drawing.TransferTo(&piece, piece.BoundsRect(), r);
  // Fills the lifted area with the drawing's outer colour, leaving the empty hole.
  drawing.FillBlock(r, drawing.OuterColor());
  canvas.SetSelection(nullptr);
  canvas.SetSelection(&floating);
  // Remembered so that Cancel can put the piece back at its source place and size.
  m_lifted_from = r;
  return AfterStroke::ReturnToPointer;
}

bool AreaMoveTool::HasPending() const {
  return m_context.Canvas.HasCanvas() && m_context.Canvas.FloatingLayer().Shown();
}

void AreaMoveTool::CommitPending() {
  if (HasPending()) Stamp();
}

void AreaMoveTool::Cancel() {
  m_box = Rect{};
  m_viewport.ShowSelectionBox(Rect{});
  if (!HasPending()) return;
  // An empty m_lifted_from means the piece did not come from this tool's release, so it is stamped
  // where it now is.
  if (!m_lifted_from.IsEmpty()) {
    const Rect r = m_lifted_from;
    m_context.Canvas.FloatingLayer().SetPlacement(
        FloatRect{double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)});
  }
  Stamp();
}

void AreaMoveTool::Stamp() {
  CanvasModel& canvas = m_context.Canvas;
  BitmapLayer& floating = canvas.FloatingLayer();
  Bitmap32& piece = floating.Bitmap();
  // DrawMode::Transparent keyed on 0x00000000: empty pixels of the piece
  // leave the ink under its new place alone; another placement size
  // stretches it.
  (void)piece.TransferTo(&canvas.DrawingLayer().Bitmap(), RoundRect(floating.Placement()),
                         piece.BoundsRect());
  floating.SetShown(false);
  floating.LowerToBottom();
  m_viewport.ShowSelectionBox(Rect{});
  canvas.SetSelection(nullptr);
  canvas.DrawingLayer().RaiseToTop();
  m_lifted_from = Rect{};
}

}  // namespace morvelo
