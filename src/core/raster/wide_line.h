#pragma once

// The reusable wide line: a list of points, a width and a line-end style,
// turned into an outline polygon and filled with anti-aliasing onto a bitmap.
// The program keeps one (StrokeLine) and draws every pen segment through it.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/raster/polygon_fill.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// 16.16 fixed point: the integer part in the upper 16 bits.
using Fixed = int32_t;
inline constexpr Fixed kFixedOne = 65536;

// Rounds a coordinate in pixels to 16.16 fixed point (coordinate x 65536 to the
// nearest integer).
inline Fixed ToFixed(double v) {
  const double scaled = v * 65536.0;
  // Halves away from zero; values beyond the 16.16 range are held at its ends.
  const double rounded = scaled + (scaled < 0 ? -0.5 : 0.5);
  return Fixed(rounded < -2147483648.0  ? -2147483648.0
               : rounded > 2147483647.0 ? 2147483647.0
                                        : rounded);
}
inline double FromFixed(Fixed v) { return double(v) / 65536.0; }

struct FixedPoint {
  Fixed X = 0;
  Fixed Y = 0;
  friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

// A point given in pixels, rounded to 16.16 fixed point.
inline FixedPoint MakeFixedPoint(double x, double y) { return FixedPoint{ToFixed(x), ToFixed(y)}; }

using FixedPointList = std::vector<FixedPoint>;

// Line ends; the numbers are the stored style values.
enum class LineEndStyle {
  Square = 0,  // the ends extend by half the width
  Round = 1,   // semicircular caps
  Closed = 2,  // the last point joins the first; arrowheads are forced off
  Flat = 3,    // the ends stop at the end points
};

enum class ArrowEnd { Start, End };

// An arrowhead at one end of the line. Style 0 is none; any other style draws
// a filled triangle of `Size()` pixels pointing away from the line.
class ArrowHead {
 public:
  int Style() const { return m_style; }
  void SetStyle(int style) { m_style = style < 0 ? 0 : style; }
  // Length of the head in pixels, clamped to 1-50.
  float Size() const { return m_size; }
  void SetSize(float size);
  Color32 FillColor() const { return m_fill_color; }
  void SetFillColor(Color32 color) { m_fill_color = color; }
  Color32 PenColor() const { return m_pen_color; }
  void SetPenColor(Color32 color) { m_pen_color = color; }

 private:
  int m_style = 0;
  float m_size = 12.0f;
  Color32 m_fill_color = 0xFF000000u;
  Color32 m_pen_color = 0x00000000u;
};

class WideLine {
 public:
  // Width 1, flat ends, both arrowheads off.
  WideLine();

  // Replaces the point list (16.16 fixed point), dropping each point equal to
  // the point before it; a list that ends up with one point draws nothing.
  void SetLinePoints(std::span<const FixedPoint> points);
  const FixedPointList& LinePoints() const { return m_points; }

  LineEndStyle EndStyle() const { return m_end_style; }
  void SetEndStyle(LineEndStyle style);

  // Style 0 switches the arrowhead off.
  void SetArrowStyle(ArrowEnd end, int style);
  ArrowHead& Arrow(ArrowEnd end) { return end == ArrowEnd::Start ? m_start : m_end; }

  // Width in pixels; every width set is clamped to 1-50.
  float Width() const { return m_width; }
  void SetWidth(float width);

  // Draws the line onto `bitmap` (nothing when it is null or the line has
  // fewer than two points): a width above 0 first becomes the line's width
  // (clamped to 1-50), 0 or less keeps the current one; the outline is filled
  // anti-aliased (non-zero rule, exact-area coverage times the alpha of
  // `fill_color`, blended by the bitmap rule); an `outline_color` with alpha 0
  // draws no outline. Reports the touched rectangle changed on the bitmap.
  void DrawWideLine(Bitmap32* bitmap, Color32 fill_color, float width, Color32 outline_color);

  // Sets the width as DrawWideLine does and returns the outline polygon (empty
  // for fewer than two points). For a closed line of three or more points this
  // is the outer contour only.
  FixedPointList WideLineOutline(float width);

  // Points per semicircular cap for a half width `h` in pixels:
  // max(round(sqrt(h) * pi), 6).
  static int CapPointCount(double half_width);

 private:
  void Invalidate() { m_outline_valid = false; }
  const std::vector<FixedPointList>& Outline();
  void BuildOutline();
  void DrawArrowHead(Bitmap32& bitmap, const ArrowHead& head, FixedPoint tip, FixedPoint from);

  FixedPointList m_points;
  float m_width = 1.0f;
  LineEndStyle m_end_style = LineEndStyle::Flat;
  ArrowHead m_start;
  ArrowHead m_end;

  bool m_outline_valid = false;
  std::vector<FixedPointList> m_outline;  // one contour, two for closed lines
  std::vector<PolygonContour> m_fill_contours;
  PolygonFiller m_filler;
  // cos and sin of the cap angles, per cap point count (6 to 16 for the
  // widths 1-50), computed once: a brush segment changes the width, and so
  // the count, at every sub-segment.
  struct CapAngles {
    std::vector<double> cos;
    std::vector<double> sin;
  };
  const CapAngles& CapAnglesFor(int count);
  std::vector<CapAngles> m_cap_angles;
};

// Draws an anti-aliased one-pixel line from (x1, y1) towards (x2, y2), in
// pixels: samples at unit steps along the longer axis, each spread over the
// four pixels around it with bilinear weights times the alpha of `color`, and
// blended by the bitmap rule. The end point is not drawn; samples outside the
// bitmap are skipped. Reports nothing: the caller reports the area.
void DrawAntiAliasedLine(Bitmap32& bitmap, double x1, double y1, double x2, double y2,
                         Color32 color);

// Draws a fading drop shadow along `polygon`'s outline: the outline is drawn
// max(|dx|, |dy|) times, moved one step further towards (dx, dy) each time,
// with the alpha fading towards `fade` (0 or less: 5 % of the colour's alpha
// after all steps, 1-9: fade x 10 %, 10 or more: 95 %; above 10 the alpha stays
// constant). `closed` also joins the last point to the first. With
// `no_interior_bleed` (and `closed`) the inside of the polygon is restored
// afterwards. Nothing happens when dx and dy are both 0 or the polygon is
// empty. For dx = dy = 5, fade 0 and an opaque colour the five outlines have
// alpha 255, 138, 72, 35 and 13.
void DrawOutlineShadow(Bitmap32& bitmap, std::span<const FixedPoint> polygon, int dx, int dy,
                       int fade, Color32 color, bool closed, bool no_interior_bleed);

}  // namespace morvelo
