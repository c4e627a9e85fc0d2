#pragma once

#include <optional>
#include <span>

#include "core/raster/region.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// Pen styles. The dashed styles of a one-pixel pen repeat fixed
// cosmetic patterns along the line (dash 18 on, 6 off; dot 3 on, 3 off;
// dash-dot 9, 6, 3, 6; dash-dot-dot 9, 3, 3, 3, 3, 3 pixels). Wider dashed
// pens and geometric pens use the geometric proportions in pen widths
// (dash 3 on, 1 off; dot 1, 1; dash-dot 3, 1, 1, 1; dash-dot-dot 3, 1, 1, 1,
// 1, 1), with flat ends on each dash.
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// How the pen and the brush combine with the pixels they cover.
enum class PenMode {
  Copy,  // the colour replaces the pixel, opaque
  Xor,   // the colour's red, green and blue bits are xor-ed into the pixel,
         // which becomes opaque: drawing the same shape twice restores it
};

// Line ends of a geometric pen.
enum class PenEndCap { Round, Flat };

// Brush styles. Hatches are an 8 x 8 pattern aligned to the bitmap's origin,
// lines one pixel wide in the brush colour, the pixels between them left as
// they were: BrushStyle::Horizontal on rows y % 8 == 0, BrushStyle::Vertical on columns
// x % 8 == 0, BrushStyle::ForwardDiagonal (\) where (x - y) % 8 == 0, BrushStyle::BackwardDiagonal
// (/) where (x + y) % 8 == 7, BrushStyle::Cross and BrushStyle::DiagonalCross the unions of those.
enum class BrushStyle {
  Solid,
  Clear,
  Horizontal,
  Vertical,
  ForwardDiagonal,
  BackwardDiagonal,
  Cross,
  DiagonalCross
};

// A geometric pen: a pen with its own dash style and end caps. Select it with
// Pen::UseGeometricPen.
struct GeometricPen {
  ColorRef Color = 0;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
  PenEndCap EndCap = PenEndCap::Round;
};

// The canvas pen. Width 0 counts as 1. Changing colour, width or style after
// UseGeometricPen drops the geometric pen's end caps (the pen is rebuilt from
// its properties); the mode belongs to the canvas and stays.
class Pen {
 public:
  ColorRef Color() const { return m_color; }
  void SetColor(ColorRef color);
  int Width() const { return m_width; }
  void SetWidth(int width);
  PenStyle Style() const { return m_style; }
  void SetStyle(PenStyle style);
  PenMode Mode() const { return m_mode; }
  void SetMode(PenMode mode) { m_mode = mode; }
  PenEndCap EndCap() const { return m_end_cap; }
  bool IsGeometric() const { return m_geometric; }
  // Makes `pen` the canvas pen, keeping the mode.
  void UseGeometricPen(const GeometricPen& pen);

 private:
  ColorRef m_color = 0;
  int m_width = 1;
  PenStyle m_style = PenStyle::Solid;
  PenMode m_mode = PenMode::Copy;
  PenEndCap m_end_cap = PenEndCap::Round;
  bool m_geometric = false;
};

// The canvas brush. Setting the colour of a clear brush makes it solid;
// setting the style afterwards wins.
class Brush {
 public:
  ColorRef Color() const { return m_color; }
  void SetColor(ColorRef color);
  BrushStyle Style() const { return m_style; }
  void SetStyle(BrushStyle style) { m_style = style; }

 private:
  ColorRef m_color = 0xFFFFFF;
  BrushStyle m_style = BrushStyle::Solid;
};

// The pen-and-brush drawing surface bound to a bitmap's pixels. Owned by its
// bitmap (Bitmap32::Canvas()); its pen, brush, pen position and clip
// region persist between calls.
//
// Coordinates are bitmap pixels; rectangles have Right and Bottom excluded,
// corner points may come in any order. Shapes are outlined with the pen and
// filled with the brush: a one-pixel pen draws the outermost pixels of the
// shape, a wider pen is centred on that outline, and the brush fills what the
// pen leaves inside, so every pixel is painted once per call (XOR drawing
// twice restores the picture). Pixels outside the bitmap or the clip region
// are left alone. Every pixel written becomes opaque (alpha 255); in PenMode::Xor
// mode the colour bits are xor-ed and the pixel made opaque. Every call
// reports the rectangle it touched through the bitmap's change notification.
//
// Used only on the user-interface thread.
class DeviceCanvas {
 public:
  explicit DeviceCanvas(Bitmap32& bitmap) : m_bitmap(bitmap) {}

  Bitmap32& Bitmap() { return m_bitmap; }
  // The types are spelt with their namespace: inside the class, Pen and
  // Brush name these accessors.
  morvelo::Pen& Pen() { return m_pen; }
  const morvelo::Pen& Pen() const { return m_pen; }
  morvelo::Brush& Brush() { return m_brush; }
  const morvelo::Brush& Brush() const { return m_brush; }

  // --- Lines -------------------------------------------------------------

  void MoveTo(int x, int y) { m_pen_pos = Point{x, y}; }
  Point PenPos() const { return m_pen_pos; }
  // Line with the pen from the pen position to (x, y), which becomes the pen
  // position. A one-pixel pen leaves (x, y) itself out; a wider pen draws the
  // segment with its caps (round, or flat for a geometric pen that says so).
  // A line to the pen position itself draws nothing.
  void LineTo(int x, int y);
  // Lines with the pen through `points` in order, the last point left out for
  // a one-pixel pen. The pen position is not used or changed.
  void Polyline(std::span<const Point> points);

  // --- Shapes ------------------------------------------------------------

  void Rectangle(const Rect& rect);
  void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(Rect{x1, y1, x2, y2}); }
  // The ellipse inscribed in the rectangle.
  void Ellipse(const Rect& rect);
  void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(Rect{x1, y1, x2, y2}); }
  // A rectangle with corners rounded by an ellipse `corner_width` by
  // `corner_height`.
  void RoundRect(const Rect& rect, int corner_width, int corner_height);
  // The closed polygon through `points` (pixel positions, all inclusive),
  // filled by the alternate rule unless the fill rule was changed. Fewer
  // than two points draw nothing.
  void Polygon(std::span<const Point> points);
  // The slice of the ellipse inscribed in `rect` from the ray towards
  // `start` counter-clockwise to the ray towards `end`, outlined with both
  // radii.
  void Pie(const Rect& rect, Point start, Point end);
  // The part of that ellipse cut off by the chord between the two rays.
  void Chord(const Rect& rect, Point start, Point end);
  // Fills the rectangle with the brush; no outline. The rectangle and region
  // fills always copy: the pen mode does not apply.
  void FillRect(const Rect& rect);
  // Fills `region` with the brush, copying; no outline.
  void FillRegion(const Region& region);

  FillRule PolygonFillMode() const { return m_fill_rule; }
  void SetPolygonFillMode(FillRule rule) { m_fill_rule = rule; }

  // --- Clipping ----------------------------------------------------------

  // Limits all drawing to `region` (a copy is kept); std::nullopt removes the
  // limit. Pixels outside the bitmap are never drawn either way.
  void SetClipRegion(std::optional<Region> region) { m_clip = std::move(region); }
  const std::optional<Region>& ClipRegion() const { return m_clip; }

  // --- Flood fill and pixels ----------------------------------------------

  // Fills with the brush every pixel connected to (x, y) through its four
  // neighbours whose colour (red, green and blue; alpha ignored) differs from
  // `border_colour`, stopping at pixels of that colour and at the bitmap's
  // edge. Returns false and draws nothing when (x, y) lies outside or has the
  // border colour. Needs about two bits per pixel of scratch memory, taken
  // before anything is drawn (std::bad_alloc when it cannot be had); never
  // recurses, so any canvas height is safe.
  bool FloodFill(int x, int y, ColorRef border_colour);

  // The colour bits of the pixel as a ColorRef (alpha ignored), or -1 outside
  // the bitmap.
  ColorRef GetPixel(int x, int y) const;
  // Writes the opaque colour into the pixel (no pen mode); outside the bitmap
  // or the clip region nothing happens.
  void SetPixel(int x, int y, ColorRef colour);

 private:
  enum class PaintSource { Pen, Brush };

  // The outline and fill of a closed shape given as its full region (pen
  // included for a one-pixel pen); clear pens fill `shape_without_pen`.
  void DrawClosedShape(const Region& shape, const Region& outline_path,
                       const Region& shape_without_pen);
  // Paints the region (cut to the bitmap and the clip region) with the pen's
  // or the brush's colour and pattern in the pen mode, and reports it.
  void Paint(const Region& region, PaintSource source);
  void Paint(const Region& region, PaintSource source, PenMode mode);
  // The pixels the pen covers along from -> to (see LineTo).
  Region PenSegment(Point from, Point to, bool include_end) const;

  Bitmap32& m_bitmap;
  morvelo::Pen m_pen;
  morvelo::Brush m_brush;
  Point m_pen_pos;
  FillRule m_fill_rule = FillRule::Alternate;
  std::optional<Region> m_clip;
};

}  // namespace morvelo
