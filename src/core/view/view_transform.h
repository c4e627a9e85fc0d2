#pragma once

#include "core/system/types.h"

namespace morvelo {

// A point with fractional coordinates (a pointer position, a ruler mark).
struct FloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

// How a viewport shows the canvas: the zoom and the scroll position.
//
// The zoomed canvas is the canvas scaled by Zoom(), its top-left at (0, 0);
// the viewport shows it from Scroll() on, in whole viewport pixels (the
// scroll may be negative, to centre a canvas smaller than the viewport).
// Viewport pixel (x, y) covers the canvas area from ((Scroll + x) / Zoom) to
// ((Scroll + x + 1) / Zoom); at 100 % and above it shows the canvas pixel
// holding its centre (CanvasPixelAt), as the viewport renderer draws it.
class ViewTransform {
 public:
  static constexpr double kMinZoom = 1.0 / 16;
  static constexpr double kMaxZoom = 32.0;

  ViewTransform() = default;
  // `zoom` is held to kMinZoom..kMaxZoom.
  ViewTransform(double zoom, Point scroll);

  double Zoom() const { return m_zoom; }
  Point Scroll() const { return m_scroll; }
  // Held to kMinZoom..kMaxZoom; the scroll stays as it is.
  void SetZoom(double zoom);
  void SetScroll(Point scroll) { m_scroll = scroll; }
  // Changes the zoom so that the canvas point under `anchor` (viewport
  // coordinates, the pointer) stays under it, to the nearest whole pixel of
  // scrolling.
  void ZoomAround(double zoom, FloatPoint anchor);

  // Canvas coordinates of a viewport position, and back. Exact inverses of
  // each other (up to rounding of doubles).
  FloatPoint ViewportToCanvas(FloatPoint viewport) const;
  FloatPoint CanvasToViewport(FloatPoint canvas) const;
  // The canvas pixel whose area holds the centre of viewport pixel `pixel`;
  // it lies outside the canvas where the viewport shows none.
  Point CanvasPixelAt(Point pixel) const;

  // The viewport pixels that show any part of canvas rectangle `canvas`.
  Rect CanvasRectToViewport(const Rect& canvas) const;
  // The canvas pixels any part of which viewport rectangle `viewport` shows.
  Rect ViewportRectToCanvas(const Rect& viewport) const;

  friend bool operator==(const ViewTransform&, const ViewTransform&) = default;

 private:
  double m_zoom = 1.0;
  Point m_scroll;
};

// The zoom steps Ctrl+= and Ctrl+- move between, 1/16 to 32: the next one
// above `zoom` and the next one below (the ends stay).
double NextZoomStep(double zoom);
double PreviousZoomStep(double zoom);
// The largest zoom at which a `canvas_width` x `canvas_height` canvas fits
// into a `viewport_width` x `viewport_height` viewport, held to the zoom
// range.
double FitZoom(int canvas_width, int canvas_height, int viewport_width, int viewport_height);

}  // namespace morvelo
