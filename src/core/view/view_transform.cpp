/*
 * Maps positions and rectangles between viewport and canvas coordinates for one zoom and a
 * whole-pixel scroll, and picks the zoom steps and the fit zoom. Every conversion uses viewport =
 * canvas * zoom - scroll or its inverse. Rectangles convert through their two corners and are
 * widened outward with floor and ceil, so partly covered pixels count. Each entry point passes the
 * zoom through ClampZoom.
 */
#include "core/view/view_transform.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace morvelo {

namespace {

double ClampZoom(double zoom) {
  // NaN is the only value unequal to itself; std::clamp would return it unchanged.
  if (!(zoom == zoom)) return 1.0;  // NaN
  return std::clamp(zoom, ViewTransform::kMinZoom, ViewTransform::kMaxZoom);
}

// Whole viewport pixels: scroll positions stay far inside int for every
// canvas (16384 x 32 = 524288).
int FloorToInt(double v) { return int(std::floor(v)); }
int CeilToInt(double v) { return int(std::ceil(v)); }

// Sorted ascending and spanning exactly kMinZoom to kMaxZoom; the forward and reverse scans below
// rely on that order.
constexpr double kZoomSteps[] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2,
                                 2.0 / 3,  1.0,      1.5,     2.0,     3.0,     4.0,     6.0,
                                 8.0,      12.0,     16.0,    24.0,    32.0};

// Steps closer than this count as equal, so that a zoom reached by
// arithmetic (2/3 * 1.5) finds its neighbours.
constexpr double kStepTolerance = 1e-9;

}  // namespace

ViewTransform::ViewTransform(double zoom, Point scroll)
    : m_zoom(ClampZoom(zoom)), m_scroll(scroll) {}

void ViewTransform::SetZoom(double zoom) { m_zoom = ClampZoom(zoom); }

void ViewTransform::ZoomAround(double zoom, FloatPoint anchor) {
  // The canvas point is read with the old zoom before the zoom changes. Zoom 1 to 2, scroll (0,0),
  // anchor (100,50): canvas (100,50), new scroll (100,50), and 100 * 2 - 100 puts it back at 100.
  const FloatPoint canvas = ViewportToCanvas(anchor);
  m_zoom = ClampZoom(zoom);
  m_scroll = Point{int(std::lround(canvas.X * m_zoom - anchor.X)),
                   int(std::lround(canvas.Y * m_zoom - anchor.Y))};
}

FloatPoint ViewTransform::ViewportToCanvas(FloatPoint viewport) const {
  return FloatPoint{(viewport.X + m_scroll.X) / m_zoom, (viewport.Y + m_scroll.Y) / m_zoom};
}

FloatPoint ViewTransform::CanvasToViewport(FloatPoint canvas) const {
  return FloatPoint{canvas.X * m_zoom - m_scroll.X, canvas.Y * m_zoom - m_scroll.Y};
}

Point ViewTransform::CanvasPixelAt(Point pixel) const {
  // Zoom 2, scroll 0: viewport pixel 3 has its centre at 3.5 / 2 = 1.75, which is canvas pixel 1.
  const FloatPoint centre = ViewportToCanvas(FloatPoint{pixel.X + 0.5, pixel.Y + 0.5});
  // Floor rather than truncation, so a centre at -0.25, left of the canvas, gives -1 and not 0.
  return Point{FloorToInt(centre.X), FloorToInt(centre.Y)};
}

Rect ViewTransform::CanvasRectToViewport(const Rect& canvas) const {
  if (canvas.IsEmpty()) return Rect{};
  const FloatPoint top_left = CanvasToViewport(FloatPoint{double(canvas.Left), double(canvas.Top)});
  const FloatPoint bottom_right =
      CanvasToViewport(FloatPoint{double(canvas.Right), double(canvas.Bottom)});
  // Canvas [1,3) at zoom 1.5 maps to [1.5,4.5), widened to [1,5).
  return Rect{FloorToInt(top_left.X), FloorToInt(top_left.Y), CeilToInt(bottom_right.X),
              CeilToInt(bottom_right.Y)};
}

Rect ViewTransform::ViewportRectToCanvas(const Rect& viewport) const {
  if (viewport.IsEmpty()) return Rect{};
  const FloatPoint top_left =
      ViewportToCanvas(FloatPoint{double(viewport.Left), double(viewport.Top)});
  const FloatPoint bottom_right =
      ViewportToCanvas(FloatPoint{double(viewport.Right), double(viewport.Bottom)});
  return Rect{FloorToInt(top_left.X), FloorToInt(top_left.Y), CeilToInt(bottom_right.X),
              CeilToInt(bottom_right.Y)};
}

double NextZoomStep(double zoom) {
  for (double step : kZoomSteps) {
    // A zoom within 1e-9 of a step moves past it instead of returning that same step; above 32 the
    // end stays at kMaxZoom.
    if (step > zoom * (1 + kStepTolerance)) return step;
  }
  return ViewTransform::kMaxZoom;
}

double PreviousZoomStep(double zoom) {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
    if (*it < zoom * (1 - kStepTolerance)) return *it;
  }
  return ViewTransform::kMinZoom;
}

double FitZoom(int canvas_width, int canvas_height, int viewport_width, int viewport_height) {
  // A non-positive size would divide by zero or give a negative zoom, so 1.0 is returned instead.
  if (canvas_width <= 0 || canvas_height <= 0 || viewport_width <= 0 || viewport_height <= 0) {
    return 1.0;
  }
  // Taking the smaller ratio makes both axes fit: 800x600 in 400x400 gives min(0.5, 0.667) = 0.5.
  return ClampZoom(
      std::min(double(viewport_width) / canvas_width, double(viewport_height) / canvas_height));
}

}  // namespace morvelo
