#pragma once

// Anti-aliased polygon filling under the non-zero winding rule. Each pixel's
// coverage is the exact area of the pixel square inside the polygon (up to
// floating-point rounding), computed by a scanline accumulation rasteriser:
// every edge adds its signed area and cover to the cells it crosses, and a
// running sum along each row turns those into coverage.

#include <cstdint>
#include <span>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// A point in pixel units; (0, 0) is the top-left corner of the top-left pixel,
// so pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1).
struct FloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

// A closed contour: the last point joins the first.
using PolygonContour = std::vector<FloatPoint>;

// Where a fill goes: `bits` holds `height` rows of `width` pixels, `stride`
// pixels apart, top row first.
struct PixelTarget {
  Color32* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Keeps the cell buffer between fills, so that filling many small polygons
// (the sub-segments of a brush stroke) allocates nothing after the first.
class PolygonFiller {
 public:
  // Fills the contours (all together, non-zero rule) onto `target`: each
  // pixel's coverage (0 to 1) multiplies the alpha of `color`, and the result
  // is blended onto the pixel with the bitmap blending rule. Pixels outside the
  // target are skipped. Returns the rectangle of pixels that may have changed
  // (empty when nothing was drawn).
  Rect Fill(const PixelTarget& target, std::span<const PolygonContour> contours, Color32 color);

  // Same, for one contour.
  Rect Fill(const PixelTarget& target, const PolygonContour& contour, Color32 color);

  // Calls `sink(x, y, count, coverage)` for each run of pixels of one row, left
  // to right, top to bottom, with coverage 0..1 per pixel (zeros included
  // inside the bounding box), for callers that use the coverage otherwise than
  // for blending a colour (the shadow restores the inside of its polygon with
  // it). `clip` bounds the pixels visited.
  template <typename Sink>
  void Rasterize(const Rect& clip, std::span<const PolygonContour> contours, Sink&& sink);

 private:
  // Prepares the cell buffer for the bounding box of the contours cut to
  // `clip`, and adds every edge. Returns false when nothing lies inside.
  bool Accumulate(const Rect& clip, std::span<const PolygonContour> contours);
  void AddEdge(double x0, double y0, double x1, double y1);
  void AddClippedEdge(double x0, double y0, double x1, double y1);
  void AddRowPiece(int row, double xa, double xb, double d);

  std::vector<float> m_cells;
  std::vector<float> m_coverage_row;
  // Per row, the first and last cell an edge touched: coverage is 0 before the
  // first and constant after the last, so the scan visits only the span.
  std::vector<int> m_row_first;
  std::vector<int> m_row_last;
  Rect m_box;      // pixels covered by the cell buffer, in target coordinates
  int m_cols = 0;  // cells per row: box width + 2 for the spill-over past the right edge
};

template <typename Sink>
void PolygonFiller::Rasterize(const Rect& clip, std::span<const PolygonContour> contours,
                              Sink&& sink) {
  if (!Accumulate(clip, contours)) return;
  const int width = m_box.Width();
  m_coverage_row.resize(size_t(width));
  for (int row = 0; row < m_box.Height(); ++row) {
    float* cells = m_cells.data() + size_t(row) * size_t(m_cols);
    float acc = 0;
    for (int c = 0; c < width; ++c) {
      acc += cells[c];
      cells[c] = 0;
      const float cov = acc < 0 ? -acc : acc;
      m_coverage_row[size_t(c)] = cov > 1 ? 1.0f : cov;
    }
    cells[width] = 0;
    cells[width + 1] = 0;
    sink(m_box.Left, m_box.Top + row, width, m_coverage_row.data());
  }
}

}  // namespace morvelo
