#pragma once

#include <cstdint>
#include <vector>

#include "core/system/result.h"
#include "core/system/types.h"
#include "core/view/mipmap_pyramid.h"
#include "core/view/picture_ref.h"
#include "core/view/view_transform.h"

namespace morvelo {

// Draws the part of a picture a viewport shows, at any zoom of
// ViewTransform's range, into its own pixels (which a widget shows as they
// are).
//
// At 100 % and above every viewport pixel is the picture pixel under its
// centre (nearest: pixels stay sharp). Below 100 % the picture is
// box-filtered, so a one-pixel line keeps its share of ink at every
// position instead of flickering or vanishing: at 1/2, 1/4, 1/8 and 1/16 the
// viewport shows a mipmap level pixel for pixel; between them each viewport
// pixel is the area average of the finer level's pixels it covers. Viewport
// pixels whose centre falls outside the picture show OutsideColor.
//
// Only what changed is drawn again: the rectangles of the picture reported
// changed (the mipmap levels are updated from them), the strip a scroll
// uncovers (the rest is moved), or everything after a zoom or a resize.
class ViewportRenderer {
 public:
  ViewportRenderer();
  ~ViewportRenderer();
  ViewportRenderer(const ViewportRenderer&) = delete;
  ViewportRenderer& operator=(const ViewportRenderer&) = delete;

  // The picture shown at 100 %, owned by the caller, who keeps it alive and
  // of this size until the next SetPicture (the composed canvas). Builds the
  // mipmap levels (proportional to its size); the whole viewport is drawn at
  // the next Update. Fails with ErrorKind::OutOfMemory, leaving no picture.
  Status SetPicture(const PictureRef& picture);
  // The caller changed `rect` of the picture (picture pixels).
  void PictureChanged(const Rect& rect);

  // Fails with ErrorKind::OutOfMemory, leaving a 0 x 0 viewport.
  Status SetViewportSize(int width, int height);
  const ViewTransform& Transform() const { return m_transform; }
  void SetTransform(const ViewTransform& transform);
  Color32 OutsideColor() const { return m_outside; }
  void SetOutsideColor(Color32 color);
  // Draw everything again at the next Update.
  void InvalidateViewport();

  // Draws what changed since the last call and returns the viewport
  // rectangles drawn (for the widget to repaint); empty when nothing did.
  std::vector<Rect> Update();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Width() x Height() pixels, rows Width() apart.
  const Color32* Pixels() const { return m_pixels.data(); }

 private:
  // How the viewport samples one axis of the picture (or of a level).
  struct Axis {
    // Viewport pixels [First, Last) show the picture; the others the
    // outside colour.
    int First = 0;
    int Last = 0;
    // Per viewport pixel in [First, Last): up to three source pixels and
    // their weights (out of 256). Nearest sampling uses the first only.
    std::vector<int32_t> Source;   // 3 per pixel
    std::vector<uint16_t> Weight;  // 3 per pixel
    // The same weights for the vector code: for each tap, for each pixel,
    // the weight four times (once per byte of a pixel).
    std::vector<uint16_t> WeightLanes;
  };
  enum class Sampling { Nearest, Area };

  void PrepareSampling();
  void BuildAxis(Axis& axis, int viewport_size, int scroll, int picture_size, int level_size);
  void Draw(const Rect& rect);
  void DrawRowNearest(const Color32* source_row, Color32* out, int left, int right) const;
  void FilterRow(const Color32* source_row, Color32* out, int left, int right) const;
  PictureRef SourceLevel() const;

  PictureRef m_picture;
  MipmapPyramid m_pyramid;
  std::vector<Rect> m_pyramid_dirty;  // picture rectangles not yet in the levels
  std::vector<Rect> m_dirty;          // viewport rectangles to draw
  ViewTransform m_transform;
  Color32 m_outside = 0xFF808080u;
  int m_width = 0;
  int m_height = 0;
  std::vector<Color32> m_pixels;

  bool m_sampling_ready = false;
  Sampling m_sampling = Sampling::Nearest;
  int m_level = 0;  // 0 is the picture, 1..kLevels the mipmap levels
  Axis m_columns;
  Axis m_rows;
  std::vector<Color32> m_filtered[3];  // horizontally filtered source rows
  int m_filtered_row[3] = {-1, -1, -1};
};

}  // namespace morvelo
