#pragma once

#include <span>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// One run of pixels on a row: X0 included, X1 excluded.
struct RowSpan {
  int Y = 0;
  int X0 = 0;
  int X1 = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// How a self-overlapping polygon decides which pixels are inside.
enum class FillRule {
  Alternate,  // inside when a ray crosses the outline an odd number of times
  Winding,    // inside when the outline winds around the pixel at least once
};

// How two regions combine.
enum class RegionOp { Union, Intersect, Xor, Subtract };

// A set of pixels, held as spans sorted by row, then by X0, never overlapping
// or touching on a row. The device canvas builds every shape as a region
// first, so each pixel is painted exactly once per operation (which keeps XOR
// drawing reversible), and clips with regions.
//
// Geometry: pixel (x, y) is sampled at its centre, and the centre of pixel
// (x, y) is the point (x, y). A pixel whose centre lies exactly on an edge
// belongs to the shape when the edge is a left or top one (the sample is
// nudged right and down by 1/1024 of a pixel), so shapes that share an edge
// share no pixel.
class Region {
 public:
  Region() = default;

  // The pixels of `rect` (Right and Bottom excluded); empty for an empty rect.
  static Region FromRect(const Rect& rect);
  // The ellipse inscribed in `rect`: a 10 x 10 rect gives an ellipse touching
  // columns and rows 0 to 9.
  static Region FromEllipse(const Rect& rect);
  // The interior of the closed polygon through `points` (pixel centres) by
  // `rule`; the outline's right and bottom edges are outside. Fewer than three
  // points give an empty region.
  static Region FromPolygon(std::span<const Point> points, FillRule rule);
  // `rect` with its corners rounded by quarters of an ellipse `corner_width`
  // by `corner_height` pixels (cut to the rect's size); zero corners give the
  // plain rect.
  static Region FromRoundRect(const Rect& rect, int corner_width, int corner_height);
  // The slice of the ellipse inscribed in `rect` swept counter-clockwise (as
  // seen on screen) from the ray towards `start` to the ray towards `end`,
  // both rays from the ellipse's centre. Equal rays give the whole ellipse.
  static Region FromPie(const Rect& rect, Point start, Point end);
  // The part of the ellipse inscribed in `rect` cut off by the chord between
  // the rays towards `start` and `end`, on the side that the counter-clockwise
  // arc from start to end covers.
  static Region FromChord(const Rect& rect, Point start, Point end);
  // Any spans, in any order, overlapping or not; empty ones are dropped.
  static Region FromSpans(std::vector<RowSpan> spans);

  // a op b.
  static Region Combine(const Region& a, const Region& b, RegionOp op);

  bool IsEmpty() const { return m_spans.empty(); }
  std::span<const RowSpan> Spans() const { return m_spans; }
  // Smallest rectangle holding every pixel; empty rect for an empty region.
  Rect Bounds() const;
  bool Contains(int x, int y) const;
  size_t PixelCount() const;

  // Moves every pixel by (dx, dy).
  void Offset(int dx, int dy);
  // The pixels of the region with a 4-neighbour outside it: the one-pixel
  // outline a cosmetic pen draws around a filled shape.
  Region Boundary() const;
  // The region widened by a round pen of `width` pixels centred on each of its
  // pixels (width <= 1 returns a copy). An even width reaches one pixel
  // further up and left than down and right, like the wide lines.
  Region Dilate(int width) const;

  friend bool operator==(const Region&, const Region&) = default;

 private:
  explicit Region(std::vector<RowSpan> spans) : m_spans(std::move(spans)) {}

  std::vector<RowSpan> m_spans;
};

// The pixels a round-capped pen of `width` pixels covers along the segment
// from `from` to `to` (pixel centres), end caps included: a capsule. With
// `round_caps` false the ends are cut off square at the two points (flat
// caps); a pixel centred exactly on a cap belongs to the segment when the
// cap is its left or top edge, like any other edge.
Region StrokeSegment(Point from, Point to, int width, bool round_caps);

// Flat-capped dashes along the segment from `from` to `to`, `width` pixels
// wide. `pattern` holds lengths in pixels, alternately drawn and skipped,
// repeated from `from` on; the last dash is cut at `to`. An empty pattern or
// one without a positive length draws nothing.
Region StrokeDashedSegment(Point from, Point to, int width, std::span<const double> pattern);

// The pixels of a one-pixel line from `from` towards `to` in the order the
// bitmap's PlotLine walks them, start included, end excluded.
std::vector<Point> LinePixels(Point from, Point to);

}  // namespace morvelo
