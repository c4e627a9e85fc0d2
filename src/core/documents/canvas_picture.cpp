/*
 * Sizes a bitmap to the canvas, fills it with the canvas colour, then has the view paint its
 * layers over the whole bitmap.
 */
#include "core/documents/canvas_picture.h"

namespace morvelo {

Bitmap32 RenderCanvasPicture(CanvasModel& canvas) {
  Bitmap32 picture;
  if (!canvas.HasCanvas()) return picture;
  picture.SetDimensions(canvas.Width(), canvas.Height());
  picture.FillAll(ToColor32(canvas.CanvasColor()));
  canvas.View().PaintViewTo(picture, picture.BoundsRect());
  return picture;
}

}  // namespace morvelo
