/*
 * Tests ViewTransform, the zoom-and-scroll mapping between canvas and viewport, together with the
 * free zoom helpers. It checks floating-point round trips, whole-pixel agreement in both
 * directions, and that zooming about a pointer keeps the canvas point beneath it. It also checks
 * the clamp to 1/16..32, the zoom step ladder, and FitZoom.
 */
#include "core/view/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morvelo {
namespace {

TEST(ViewTransform, CanvasAndViewportMapBothWays) {
  const double zooms[] = {1.0 / 16, 0.3, 2.0 / 3, 1.0, 1.5, 4.0, 32.0};
  const Point scrolls[] = {{0, 0}, {-120, -45}, {333, 1017}};
  const FloatPoint points[] = {{0, 0}, {0.5, 0.5}, {17.25, 300.75}, {-3, 4096}};
  for (double zoom : zooms) {
    for (Point scroll : scrolls) {
      const ViewTransform view(zoom, scroll);
      for (FloatPoint p : points) {
        // The round trip must hold within 1e-9 for every zoom, including negative scrolls and
        // points far off the origin.
        const FloatPoint there = view.ViewportToCanvas(view.CanvasToViewport(p));
        EXPECT_NEAR(there.X, p.X, 1e-9) << zoom;
        EXPECT_NEAR(there.Y, p.Y, 1e-9) << zoom;
      }
      // Each viewport pixel shows the canvas pixel its centre maps into, and
      // that pixel's viewport rectangle holds it.
      for (int v = -5; v < 40; v += 3) {
        // The canvas pixel under a viewport pixel's centre must map back to a rectangle that
        // contains that viewport pixel. That viewport pixel's own canvas rectangle must in turn
        // contain the canvas pixel.
        const Point pixel = view.CanvasPixelAt({v, v});
        const Rect shown = view.CanvasRectToViewport({pixel.X, pixel.Y, pixel.X + 1, pixel.Y + 1});
        EXPECT_TRUE(shown.Contains({v, v})) << zoom << " at " << v;
        const Rect back = view.ViewportRectToCanvas({v, v, v + 1, v + 1});
        EXPECT_TRUE(back.Contains(pixel)) << zoom << " at " << v;
      }
    }
  }
}

TEST(ViewTransform, ZoomAroundThePointerKeepsTheCanvasPointUnderIt) {
  ViewTransform view(1.0, {40, 10});
  const FloatPoint pointer{311, 207};
  // The zooms are applied one after another to the same view. The point under the pointer is
  // re-read before each step, so only that step's rounding is checked.
  for (double zoom : {8.0, 0.25, 1.0 / 16, 32.0, 0.7}) {
    const FloatPoint under = view.ViewportToCanvas(pointer);
    view.ZoomAround(zoom, pointer);
    const FloatPoint now = view.CanvasToViewport(under);
    // The scroll is whole pixels: the point may move by half a pixel.
    EXPECT_NEAR(now.X, pointer.X, 0.5) << zoom;
    EXPECT_NEAR(now.Y, pointer.Y, 0.5) << zoom;
  }
}

TEST(ViewTransform, ZoomStaysInItsRangeAndStepsThroughIt) {
  EXPECT_EQ(ViewTransform(100, {}).Zoom(), 32.0);
  EXPECT_EQ(ViewTransform(0.001, {}).Zoom(), 1.0 / 16);
  // A NaN zoom falls back to 1 rather than to either end of the range.
  EXPECT_EQ(ViewTransform(std::nan(""), {}).Zoom(), 1.0);

  struct Case {
    double zoom, next, previous;
  };
  // A zoom between ladder values steps to its neighbours, so 1.25 goes up to 1.5 and down to 1.0.
  // At the ends the step stays put: 32 up and 1/16 down.
  const Case cases[] = {
      {1.0, 1.5, 2.0 / 3},
      {2.0 / 3, 1.0, 0.5},
      {1.25, 1.5, 1.0},
      {32.0, 32.0, 24.0},
      {1.0 / 16, 1.0 / 12, 1.0 / 16},
      {0.1, 1.0 / 8, 1.0 / 12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NextZoomStep(c.zoom), c.next) << c.zoom;
    EXPECT_DOUBLE_EQ(PreviousZoomStep(c.zoom), c.previous) << c.zoom;
  }
  // FitZoom takes the smaller ratio: min(1600 / 4000, 1000 / 3000) = 1/3. For 100 × 50 it is
  // min(16, 20) = 16, and 100000 wide gives 0.01, which clamps to 1/16.
  EXPECT_DOUBLE_EQ(FitZoom(4000, 3000, 1600, 1000), 1000.0 / 3000);
  EXPECT_DOUBLE_EQ(FitZoom(100, 50, 1600, 1000), 16.0);
  EXPECT_DOUBLE_EQ(FitZoom(100000, 10, 1000, 1000), 1.0 / 16);
}

}  // namespace
}  // namespace morvelo
