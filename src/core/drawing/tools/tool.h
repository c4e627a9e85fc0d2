#pragma once

#include "core/canvas/canvas_model.h"
#include "core/drawing/drawing_state.h"
#include "core/drawing/input_point.h"

namespace morvelo {

// What every tool works on: the one canvas and the drawing state the tools
// share. Host roles a tool needs come to its constructor besides.
struct ToolContext {
  CanvasModel& Canvas;
  DrawingState& State;
};

// What a finished stroke asks of the tool controller.
enum class AfterStroke {
  KeepTool,         // the tool stays chosen for the next stroke
  ReturnToPointer,  // one use per choice: the pointer is chosen again
};

// A drawing tool. The tool controller owns the tools, decides which input
// owns a stroke and hands each tool only the strokes meant for it: a press,
// the moves and the release of one source, in canvas pixels, on a canvas
// that exists. It also brackets every change to the picture as one step, so
// tools never report steps themselves.
class Tool {
 public:
  virtual ~Tool() = default;

  // The tool became the chosen one (its button, key or menu item): it sets
  // its part of the drawing state.
  virtual void Activate() {}
  // Whether the tool's strokes may change the picture; the controller opens
  // no step for the strokes of a tool that never does.
  virtual bool ChangesPicture() const { return true; }

  virtual void Press(const InputPoint& point) = 0;
  virtual void Move(const InputPoint& point) = 0;
  virtual AfterStroke Release(const InputPoint& point) = 0;

  // Whether the tool holds work that is not on the drawing yet (text being
  // typed, a lifted piece), after the stroke that began it.
  virtual bool HasPending() const { return false; }
  // Puts the pending work onto the drawing.
  virtual void CommitPending() {}
  // Drops the stroke in progress or the pending work: previews vanish and a
  // lifted piece goes back where it came from. Ink a freehand stroke has
  // already laid stays.
  virtual void Cancel() {}
};

}  // namespace morvelo
