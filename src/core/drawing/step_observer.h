#pragma once

#include "core/system/types.h"

namespace morvelo {

// How a step ended.
enum class StepEnd {
  Committed,  // the change stands
  Cancelled,  // the change was called off (a preview dropped, a lifted piece put back)
};

// Hears every change the drawing tools make to the picture as one step: a
// freehand stroke from press to release, a line, a shape, a fill, a text
// commit, an area clear, an area move from its lift to its commit, a clear
// screen. Steps never nest; each StepBegan is followed by one StepEnded.
// The tool controller calls it on the user-interface thread.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  // A change is about to begin: the drawing layer is still as before it.
  virtual void StepBegan() = 0;
  // The change ended. `changed` is the union of the drawing-layer pixels it
  // touched (canvas pixels; empty when it touched none). A cancelled step may
  // still have touched pixels (ink a stroke laid before it was cancelled).
  virtual void StepEnded(StepEnd end, const Rect& changed) = 0;
};

}  // namespace morvelo
