#include "core/palettes/shape_painter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/palettes/shape_geometry.h"
#include "core/palettes/shape_kinds.h"
#include "core/raster/bitmap32.h"

namespace morvelo {

namespace {

// n / d rounded to nearest, halves away from zero; d > 0.
int64_t DivRound(int64_t n, int64_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

TRect Shifted(const TRect& r, int dx, int dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

void DrawPart(TDeviceCanvas& dc, const ShapePart& part, int dx, int dy) {
  const TRect box = Shifted(part.Box, dx, dy);
  switch (part.Kind) {
    case ShapePart::Type::Polygon: {
      std::vector<TPoint> points = part.Points;
      for (TPoint& p : points) p = TPoint{p.X + dx, p.Y + dy};
      dc.Polygon(points);
      break;
    }
    case ShapePart::Type::Rectangle:
      dc.Rectangle(box);
      break;
    case ShapePart::Type::Ellipse:
      dc.Ellipse(box);
      break;
    case ShapePart::Type::RoundRect:
      dc.RoundRect(box, part.Corner, part.Corner);
      break;
    case ShapePart::Type::Pie:
      dc.Pie(box, TPoint{part.Start.X + dx, part.Start.Y + dy},
             TPoint{part.End.X + dx, part.End.Y + dy});
      break;
  }
}

// Puts back the canvas state the painter changes, however it leaves.
class CanvasStateGuard {
 public:
  explicit CanvasStateGuard(TDeviceCanvas& dc)
      : m_dc(dc),
        m_pen(dc.Pen()),
        m_brush(dc.Brush()),
        m_fill_rule(dc.PolygonFillMode()),
        m_clip(dc.ClipRgn()) {}
  ~CanvasStateGuard() {
    m_dc.Pen() = m_pen;
    m_dc.Brush() = m_brush;
    m_dc.SetPolygonFillMode(m_fill_rule);
    m_dc.SelectClipRgn(std::move(m_clip));
  }
  CanvasStateGuard(const CanvasStateGuard&) = delete;
  CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

  // The clip the caller had, if any.
  const std::optional<TRegion>& CallerClip() const { return m_clip; }

 private:
  TDeviceCanvas& m_dc;
  TPen m_pen;
  TBrush m_brush;
  TFillRule m_fill_rule;
  std::optional<TRegion> m_clip;
};

}  // namespace

TColor GradientBandColor(TColor start, TColor end, int band) {
  band = std::clamp(band, 0, 255);
  auto channel = [band](int from, int to) {
    return from + static_cast<int>(DivRound(int64_t{band} * (to - from), 255));
  };
  return RGBColor(channel(RedOf(start), RedOf(end)), channel(GreenOf(start), GreenOf(end)),
                  channel(BlueOf(start), BlueOf(end)));
}

Status PaintJvShape(TDeviceCanvas& dc, const TRect& bounds, const ShapeStyle& style) {
  if (style.Kind < 0 || style.Kind >= kJvShapeKindCount)
    return MakeError("Unknown shape kind " + std::to_string(style.Kind) + ".");
  if (bounds.IsEmpty()) return {};

  const int width = bounds.Width();
  const int height = bounds.Height();
  const int pen_width = std::max(0, style.PenWidth);
  const ShapeFigure figure = MakeShapeFigure(style.Kind, width, height, pen_width);

  CanvasStateGuard guard(dc);
  // The shape is a control of its own: nothing it draws leaves its bounds.
  TRegion control = TRegion::FromRect(bounds);
  if (guard.CallerClip())
    control = TRegion::Combine(control, *guard.CallerClip(), TRegionOp::Intersect);

  TPen& pen = dc.Pen();
  pen.SetColor(style.PenColor);
  pen.SetWidth(pen_width);
  pen.SetStyle(TPenStyle::psSolid);
  pen.SetMode(TPenMode::pmCopy);
  dc.SetPolygonFillMode(TFillRule::Alternate);

  if (style.Gradient) {
    TRegion area = figure.GradientArea();
    area.Offset(bounds.Left, bounds.Top);
    area = TRegion::Combine(area, control, TRegionOp::Intersect);
    // The band of each row of the control: band i covers rows
    // round(i * height / 256) up to round((i + 1) * height / 256), so for
    // short controls some bands are empty and for tall ones a band spans
    // several rows.
    std::vector<uint8_t> band_of_row(static_cast<size_t>(height));
    for (int band = 0; band < 256; ++band) {
      const int top = static_cast<int>(DivRound(int64_t{band} * height, 256));
      const int bottom = static_cast<int>(DivRound(int64_t{band + 1} * height, 256));
      for (int row = top; row < bottom; ++row) band_of_row[row] = static_cast<uint8_t>(band);
    }
    // The area is already cut to the control and the caller's clip, so each
    // band is filled as its own region, without a clip to test against.
    std::vector<std::vector<TSpan>> bands(256);
    for (const TSpan& span : area.Spans())
      bands[band_of_row[static_cast<size_t>(span.Y - bounds.Top)]].push_back(span);
    dc.SelectClipRgn(std::nullopt);
    dc.Brush().SetStyle(TBrushStyle::bsSolid);
    for (int band = 0; band < 256; ++band) {
      if (bands[band].empty()) continue;
      dc.Brush().SetColor(GradientBandColor(style.BrushColor, style.GradientColor, band));
      dc.FillRegion(TRegion::FromSpans(std::move(bands[band])));
    }
    // Only the pen shows over the gradient.
    dc.Brush().SetStyle(TBrushStyle::bsClear);
  } else {
    // Colour first: giving a clear brush a colour would make it solid.
    dc.Brush().SetColor(style.BrushColor);
    dc.Brush().SetStyle(style.BrushStyle);
  }
  dc.SelectClipRgn(std::move(control));
  for (const ShapePart& part : figure.Parts) DrawPart(dc, part, bounds.Left, bounds.Top);
  return {};
}

Status PaintLibraryShape(TBitmap32& target, const TRect& bounds, const ShapeStyle& style) {
  return PaintJvShape(target.DeviceCanvas(), bounds, style);
}

}  // namespace morvelo
