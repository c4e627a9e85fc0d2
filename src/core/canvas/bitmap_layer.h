#pragma once

#include <memory>

#include "core/canvas/positioned_layer.h"
#include "core/raster/bitmap32.h"

namespace morvelo {

// A bitmap (owned) painted into its placement rounded to pixels, with the
// bitmap's draw mode, stretched by nearest neighbour when the sizes differ.
// Changes the bitmap reports repaint the matching part of the placement.
class BitmapLayer : public PositionedLayer {
 public:
  explicit BitmapLayer(CanvasViewModel& view);
  ~BitmapLayer() override;

  Bitmap32& Bitmap() { return *m_bitmap; }
  const Bitmap32& Bitmap() const { return *m_bitmap; }

  void Compose(const Rect& rect, Color32* dest, int stride) const override;

  // The union of the rectangles the bitmap reported changed since the last
  // call (bitmap pixels), shown or not; empty when nothing changed. The
  // drawing engine brackets each change to the picture with it.
  Rect TakeChangedArea();

 private:
  void BitmapChanged(const Rect& bitmap_rect);

  std::unique_ptr<Bitmap32> m_bitmap;
  Rect m_changed;
};

}  // namespace morvelo
