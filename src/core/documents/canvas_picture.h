#pragma once

#include "core/canvas/canvas_model.h"
#include "core/raster/bitmap32.h"

namespace morvelo {

// The flattened picture of `canvas`, as the view shows it at one-to-one
// scale: the canvas colour, then every shown layer bottom to top (a lifted
// piece included, the hidden preview left out). Opaque wherever the layers
// leave the canvas colour showing. An empty bitmap before the first
// SetupCanvas.
Bitmap32 RenderCanvasPicture(CanvasModel& canvas);

}  // namespace morvelo
