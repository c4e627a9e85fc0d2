#pragma once

#include "core/drawing/tool_choice.h"
#include "core/system/types.h"

namespace morvelo {

// The part of the window that shows the canvas: its cursor and keyboard
// focus, the selection box drawn over it, its scrolling and the pointer
// position shown beside it. Positions are canvas pixels.
class ViewportHost {
 public:
  virtual ~ViewportHost() = default;
  virtual void SetCanvasCursor(CanvasCursor cursor) = 0;
  virtual void FocusCanvas() = 0;
  // Whether a text input (the text panel or any edit field) has the keyboard
  // focus; shortcut keys are ignored then.
  virtual bool TextInputHasFocus() const = 0;
  // The rubber band of area clear and area move at `box` (normalised); an
  // empty box hides it.
  virtual void ShowSelectionBox(const Rect& box) = 0;
  // Moves the vertical scroll position by `pixels` (clamped by the host), or
  // by whole lines.
  virtual void ScrollCanvasBy(int pixels) = 0;
  virtual void ScrollCanvasLines(int lines) = 0;
  // The pointer is over canvas pixel (x, y): rulers and coordinates follow.
  virtual void ShowPointerPosition(int x, int y) = 0;
};

}  // namespace morvelo
