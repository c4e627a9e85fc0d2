#pragma once

#include <cstdint>

#include "core/system/types.h"

namespace morvelo {

class CanvasViewModel;

// Cursor identities: 0 and the negative numbers below are the standard
// cursors; the program's own cursors are other numbers chosen by the
// application.
using CursorId = int;
inline constexpr CursorId kCursorDefault = 0;
inline constexpr CursorId kCursorSizeNESW = -6;
inline constexpr CursorId kCursorSizeNS = -7;
inline constexpr CursorId kCursorSizeNWSE = -8;
inline constexpr CursorId kCursorSizeWE = -9;
inline constexpr CursorId kCursorSizeAll = -22;

// Layer options, as bit flags for SetLayerOptions.
inline constexpr unsigned kLayerShown = 1;
inline constexpr unsigned kLayerTakesPointer = 2;
inline constexpr unsigned kLayerNoRepaint = 4;

// A layer of the view. Layers are created and owned by their view. View
// coordinates and layer coordinates are the same pixels.
class Layer {
 public:
  explicit Layer(CanvasViewModel& view) : m_view(view) {}
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  CanvasViewModel& View() const { return m_view; }
  // Position in the view's layer list; 0 is painted first.
  int Index() const;
  // Moves the layer to the end of the list (painted last) or to index 0.
  void RaiseToTop();
  void LowerToBottom();

  bool Shown() const { return m_shown; }
  // Showing or hiding repaints the layer's area.
  void SetShown(bool shown);
  bool TakesPointer() const { return m_takes_pointer; }
  // Changes of the layer's content do not ask for repainting by themselves
  // (it still paints when the view repaints).
  bool NoRepaint() const { return m_no_repaint; }
  // Sets shown, pointer input and no-repaint together (kLayer... flags).
  void SetLayerOptions(unsigned options);
  unsigned LayerOptions() const;

  CursorId LayerCursor() const { return m_cursor; }
  void SetLayerCursor(CursorId cursor) { m_cursor = cursor; }
  // The cursor to show while the pointer is over the layer or the layer holds
  // the pointer.
  virtual CursorId CurrentCursor() const { return m_cursor; }

  // Whether the layer takes a press at view pixel `at`.
  virtual bool HitTest(Point at) const = 0;
  // The view area the layer may paint.
  virtual Rect PaintArea() const = 0;
  // Paints the part of the layer inside `rect` (view coordinates) into `dest`,
  // whose first pixel is the top-left of `rect`, rows `stride` pixels apart.
  virtual void Compose(const Rect& rect, Color32* dest, int stride) const = 0;

  // Pointer input in view pixels, delivered by the view: the press the layer
  // took, then the moves and the release of that press wherever they are;
  // moves over the layer while nothing is pressed, for its cursor.
  virtual void PointerDown(Point) {}
  virtual void PointerMove(Point) {}
  virtual void PointerUp(Point) {}

 protected:
  // Asks the view to repaint `rect` (view coordinates).
  void Invalidate(const Rect& rect) const;

 private:
  CanvasViewModel& m_view;
  bool m_shown = true;
  bool m_takes_pointer = false;
  bool m_no_repaint = false;
  CursorId m_cursor = kCursorDefault;
};

}  // namespace morvelo
