#pragma once

#include <memory>
#include <string>

#include "core/drawing/canvas_model.h"
#include "core/drawing/drawing_host.h"
#include "core/drawing/drawing_state.h"
#include "core/drawing/library_shape_renderer.h"
#include "core/drawing/spray_generator.h"
#include "core/raster/layer_stack.h"
#include "core/raster/wide_line.h"

namespace morvelo {

// The tools of the main window: tool switching, keys, the three canvas
// handlers and the tablet packet handler, over one CanvasModel. Coordinates
// are canvas pixels. The controller reaches the user interface only through
// its DrawingHost; errors inside the canvas handlers are swallowed (the move
// is simply not drawn), as drawing must never stop the pointer.
class ToolController {
 public:
  // `tablet_or_null` absent means no tablet driver for the whole run;
  // `shapes_or_null` absent makes the library-shape tool place nothing.
  ToolController(CanvasModel& canvas, DrawingHost& host, TabletDevice* tablet_or_null = nullptr,
                 LibraryShapeRenderer* shapes_or_null = nullptr);

  DrawingState& State() { return m_state; }
  const DrawingState& State() const { return m_state; }
  CanvasModel& Canvas() { return m_canvas; }

  // Finishes whatever the previous tool left floating: stamps a moved piece
  // and returns to the pointer; commits pending text while Tool is text.
  void CommitPending();
  // kind 100: medium brush pen, 200: small brush pen, 1000: fountain pen.
  void SelectBrushPen(int kind);

  // Makes `tool` the current tool (the tool bar's buttons and the shortcut
  // keys): finishes what the previous tool left pending, then sets the tool,
  // its variant, pressure divisor, cursor and tablet state.
  void SelectTool(ToolChoice tool);
  // "清屏": asks, then clears the drawing.
  void ClearCanvas();
  // The shape chooser picked `kind`: the library-shape tool places it once.
  void SelectLibraryShape(uint8_t kind, CanvasCursor cursor);

  // The text panel's "确定" commits the text; "取消" drops it. Both return to
  // the pointer.
  void ConfirmText();
  void CancelText();

  // A size from the pen-size popup or a digit key: the pencil at that size.
  void SetPenSize(uint8_t pen_size);
  // A colour-table index from the colour popup or a colour button.
  void SetColorIndex(uint8_t color_index);

  // A typed character, seen by the window before the focused control.
  void HandleShortcutKey(char32_t ch);
  // The wheel over the canvas scrolls it by 25 pixels a step, the wheel
  // anywhere in the window by lines.
  void ScrollCanvasUp();
  void ScrollCanvasDown();
  void ScrollCanvasByWheel(int delta);
  // A double click on the canvas stamps a lifted piece.
  void HandleDoubleClick();

  // The canvas handlers, called by the view (through the View* entries
  // below) and by the tablet packet handler.
  void PointerDown(MouseButton button, int x, int y);
  void PointerMove(int x, int y);
  void PointerUp(MouseButton button, int x, int y);

  // Ordinary pointer input from the view. The tablet packet handler detaches
  // these while a brush stroke runs from the pen, exactly as the view's
  // handlers were swapped out: ignored input is simply dropped.
  void ViewPointerDown(MouseButton button, int x, int y);
  void ViewPointerMove(int x, int y);
  void ViewPointerUp(MouseButton button, int x, int y);

  // Switches the tablet context on or off, opening it on the first enable.
  // Returns the driver's answer of the last enable call, or 0.
  int EnableTablet(bool enable);
  bool TabletContextOpen() const { return m_tablet_open; }
  bool TabletEnabled() const { return m_tablet_enabled; }
  // One pen packet, position already in canvas pixels.
  void HandleTabletPacket(const TabletPacket& packet);

  // The freehand drawing routines, on `bitmap`.
  void DrawStraightLine(Point from, Point to, Bitmap32& bitmap, Color32 color, float width);
  void DrawBrushSegment(int x, int y, Bitmap32& bitmap, Color32 color);
  void SprayDots(Point centre, int count, ColorRef color, Bitmap32& bitmap);
  // Fixes the airbrush generator's seed for the next sprays instead of
  // reseeding from the clock (tests).
  void FixSpraySeed(uint32_t seed);

  CanvasCursor Cursor() const { return m_cursor; }
  // The gradient end colour of library shapes (the canvas background colour
  // of the settings).
  void SetShapeGradientColor(ColorRef color) { m_gradient_color = color; }

 private:
  void SetCursor(CanvasCursor cursor);
  void MovePenFamily(int x, int y);
  void MoveAirbrush(int x, int y);
  void MoveLine(int x, int y);
  void MoveShape(int x, int y);
  void MoveEraser(int x, int y);
  void MoveAreaClear(int x, int y);
  void MoveAreaMove(int x, int y);
  void ReleaseAreaClear();
  void ReleaseAreaMove();
  void MoveLibraryShape(int x, int y);
  void ReleaseLibraryShape();
  LibraryShapeParams ShapeParams() const;
  void CommitPreview();
  void PressColorFill(int x, int y);
  void PressText(int x, int y);
  void CommitText();
  void StampFloatingPiece();
  ColorRef InverseCanvasColor() const;

  CanvasModel& m_canvas;
  DrawingHost& m_host;
  TabletDevice* m_tablet;
  LibraryShapeRenderer* m_shapes;
  DrawingState m_state;
  WideLine m_stroke_line;
  SprayRandom m_random;
  bool m_fixed_seed = false;
  CanvasCursor m_cursor = CanvasCursor::Default;
  bool m_tablet_open = false;
  bool m_tablet_enabled = false;
  bool m_down_attached = true;
  bool m_move_attached = true;
  bool m_up_attached = true;
  Rect m_selected_box;  // the rubber band of area clear and area move
  Rect m_shape_bounds;  // the library shape being placed
  ColorRef m_gradient_color = 0xFFFFFF;
};

}  // namespace morvelo
