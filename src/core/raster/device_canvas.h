#pragma once

#include <optional>
#include <span>

#include "core/raster/region.h"
#include "core/system/types.h"

namespace morvelo {

class TBitmap32;

// Pen styles. The dashed styles of a one-pixel pen repeat the platform's
// cosmetic patterns along the line (dash 18 on, 6 off; dot 3 on, 3 off;
// dash-dot 9, 6, 3, 6; dash-dot-dot 9, 3, 3, 3, 3, 3 pixels). Wider dashed
// pens and geometric pens use the geometric proportions in pen widths
// (dash 3 on, 1 off; dot 1, 1; dash-dot 3, 1, 1, 1; dash-dot-dot 3, 1, 1, 1,
// 1, 1), with flat ends on each dash.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// How the pen and the brush combine with the pixels they cover.
enum class TPenMode {
  pmCopy,  // the colour replaces the pixel, opaque
  pmXor,   // the colour's red, green and blue bits are xor-ed into the pixel,
           // which becomes opaque: drawing the same shape twice restores it
};

// Line ends of a geometric pen.
enum class TPenEndCap { Round, Flat };

// Brush styles. Hatches are an 8 x 8 pattern aligned to the bitmap's origin,
// lines one pixel wide in the brush colour, the pixels between them left as
// they were: bsHorizontal on rows y % 8 == 0, bsVertical on columns
// x % 8 == 0, bsFDiagonal (\) where (x - y) % 8 == 0, bsBDiagonal (/) where
// (x + y) % 8 == 7, bsCross and bsDiagCross the unions of those.
enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// The style word of a pen made by ExtCreatePen on the original platform:
// geometric, dashed, flat ends, round joins.
inline constexpr unsigned kGeometricDashPenStyle = 0x10201;

// A pen as ExtCreatePen makes it: a geometric pen with its own dash style and
// end caps. Select it with TPen::SelectHandle.
struct TGeometricPen {
  TColor Color = 0;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenEndCap EndCap = TPenEndCap::Round;
};

// The canvas pen. Width 0 counts as 1. Changing colour, width or style after
// SelectHandle drops the geometric pen's end caps (as rebuilding a platform
// pen from its properties would); the mode belongs to the canvas and stays.
class TPen {
 public:
  TColor Color() const { return m_color; }
  void SetColor(TColor color);
  int Width() const { return m_width; }
  void SetWidth(int width);
  TPenStyle Style() const { return m_style; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return m_mode; }
  void SetMode(TPenMode mode) { m_mode = mode; }
  TPenEndCap EndCap() const { return m_end_cap; }
  bool IsGeometric() const { return m_geometric; }
  // Makes `pen` the canvas pen, keeping the mode.
  void SelectHandle(const TGeometricPen& pen);

 private:
  TColor m_color = 0;
  int m_width = 1;
  TPenStyle m_style = TPenStyle::psSolid;
  TPenMode m_mode = TPenMode::pmCopy;
  TPenEndCap m_end_cap = TPenEndCap::Round;
  bool m_geometric = false;
};

// The canvas brush. Setting the colour of a clear brush makes it solid;
// setting the style afterwards wins.
class TBrush {
 public:
  TColor Color() const { return m_color; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return m_style; }
  void SetStyle(TBrushStyle style) { m_style = style; }

 private:
  TColor m_color = 0xFFFFFF;
  TBrushStyle m_style = TBrushStyle::bsSolid;
};

// The pen-and-brush drawing surface bound to a bitmap's pixels, with the
// conventions of the original platform's graphics interface. Owned by its
// bitmap (TBitmap32::DeviceCanvas()); its pen, brush, pen position and clip
// region persist between calls.
//
// Coordinates are bitmap pixels; rectangles have Right and Bottom excluded,
// corner points may come in any order. Shapes are outlined with the pen and
// filled with the brush: a one-pixel pen draws the outermost pixels of the
// shape, a wider pen is centred on that outline, and the brush fills what the
// pen leaves inside, so every pixel is painted once per call (XOR drawing
// twice restores the picture). Pixels outside the bitmap or the clip region
// are left alone. Every pixel written becomes opaque (alpha 255); in pmXor
// mode the colour bits are xor-ed and the pixel made opaque. Every call
// reports the rectangle it touched through the bitmap's change notification.
//
// Used only on the user-interface thread.
class TDeviceCanvas {
 public:
  explicit TDeviceCanvas(TBitmap32& bitmap) : m_bitmap(bitmap) {}

  TBitmap32& Bitmap() { return m_bitmap; }
  TPen& Pen() { return m_pen; }
  const TPen& Pen() const { return m_pen; }
  TBrush& Brush() { return m_brush; }
  const TBrush& Brush() const { return m_brush; }

  // --- Lines -------------------------------------------------------------

  void MoveTo(int x, int y) { m_pen_pos = TPoint{x, y}; }
  TPoint PenPos() const { return m_pen_pos; }
  // Line with the pen from the pen position to (x, y), which becomes the pen
  // position. A one-pixel pen leaves (x, y) itself out; a wider pen draws the
  // segment with its caps (round, or flat for a geometric pen that says so).
  // A line to the pen position itself draws nothing.
  void LineTo(int x, int y);
  // Lines with the pen through `points` in order, the last point left out for
  // a one-pixel pen. The pen position is not used or changed.
  void Polyline(std::span<const TPoint> points);

  // --- Shapes ------------------------------------------------------------

  void Rectangle(const TRect& rect);
  void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(TRect{x1, y1, x2, y2}); }
  // The ellipse inscribed in the rectangle.
  void Ellipse(const TRect& rect);
  void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(TRect{x1, y1, x2, y2}); }
  // A rectangle with corners rounded by an ellipse `corner_width` by
  // `corner_height`.
  void RoundRect(const TRect& rect, int corner_width, int corner_height);
  // The closed polygon through `points` (pixel positions, all inclusive),
  // filled by the alternate rule unless the fill rule was changed. Fewer
  // than two points draw nothing.
  void Polygon(std::span<const TPoint> points);
  // The slice of the ellipse inscribed in `rect` from the ray towards
  // `start` counter-clockwise to the ray towards `end`, outlined with both
  // radii.
  void Pie(const TRect& rect, TPoint start, TPoint end);
  // The part of that ellipse cut off by the chord between the two rays.
  void Chord(const TRect& rect, TPoint start, TPoint end);
  // Fills the rectangle with the brush; no outline. Like the platform's
  // rectangle and region fills, these always copy: the pen mode does not
  // apply.
  void FillRect(const TRect& rect);
  // Fills `region` with the brush, copying; no outline.
  void FillRegion(const TRegion& region);

  TFillRule PolygonFillMode() const { return m_fill_rule; }
  void SetPolygonFillMode(TFillRule rule) { m_fill_rule = rule; }

  // --- Clipping ----------------------------------------------------------

  // Limits all drawing to `region` (a copy is kept); std::nullopt removes the
  // limit. Pixels outside the bitmap are never drawn either way.
  void SelectClipRgn(std::optional<TRegion> region) { m_clip = std::move(region); }
  const std::optional<TRegion>& ClipRgn() const { return m_clip; }

  // --- Flood fill and pixels ----------------------------------------------

  // Fills with the brush every pixel connected to (x, y) through its four
  // neighbours whose colour (red, green and blue; alpha ignored) differs from
  // `border_colour`, stopping at pixels of that colour and at the bitmap's
  // edge. Returns false and draws nothing when (x, y) lies outside or has the
  // border colour. Needs about two bits per pixel of scratch memory, taken
  // before anything is drawn (std::bad_alloc when it cannot be had); never
  // recurses, so any canvas height is safe.
  bool FloodFill(int x, int y, TColor border_colour);

  // The colour bits of the pixel as a TColor (alpha ignored), or -1 outside
  // the bitmap.
  TColor GetPixel(int x, int y) const;
  // Writes the opaque colour into the pixel (no pen mode); outside the bitmap
  // or the clip region nothing happens.
  void SetPixel(int x, int y, TColor colour);

 private:
  enum class TSource { Pen, Brush };

  // The outline and fill of a closed shape given as its full region (pen
  // included for a one-pixel pen); clear pens fill `shape_without_pen`.
  void DrawClosedShape(const TRegion& shape, const TRegion& outline_path,
                       const TRegion& shape_without_pen);
  // Paints the region (cut to the bitmap and the clip region) with the pen's
  // or the brush's colour and pattern in the pen mode, and reports it.
  void Paint(const TRegion& region, TSource source);
  void Paint(const TRegion& region, TSource source, TPenMode mode);
  // The pixels the pen covers along from -> to (see LineTo).
  TRegion PenSegment(TPoint from, TPoint to, bool include_end) const;

  TBitmap32& m_bitmap;
  TPen m_pen;
  TBrush m_brush;
  TPoint m_pen_pos;
  TFillRule m_fill_rule = TFillRule::Alternate;
  std::optional<TRegion> m_clip;
};

}  // namespace morvelo
