#pragma once

#include "core/canvas/canvas_model.h"
#include "core/drawing/drawing_state.h"

namespace morvelo {

// The preview layer's pen for lines, rectangles and circles: XOR, solid, in
// the current colour and pen size, so drawing the same figure twice erases
// it. Called at each press; what was drawn into the preview before is
// forgotten.
void PreparePreviewPen(CanvasModel& canvas, const DrawingState& state);

// Moves what was drawn into the preview since the press onto the drawing
// layer (its key colour, opaque black, stays out) and puts the preview layer
// away.
void CommitPreview(CanvasModel& canvas);

// Shows the preview layer on top of the others, for drawing into it.
void ShowPreview(CanvasModel& canvas);

}  // namespace morvelo
