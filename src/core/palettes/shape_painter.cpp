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

Rect Shifted(const Rect& r, int dx, int dy) {
  return Rect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

void DrawPart(DeviceCanvas& dc, const ShapePart& part, int dx, int dy) {
  const Rect box = Shifted(part.Box, dx, dy);
  switch (part.Kind) {
    case ShapePart::Type::Polygon: {
      std::vector<Point> points = part.Points;
      for (Point& p : points) p = Point{p.X + dx, p.Y + dy};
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
      dc.Pie(box, Point{part.Start.X + dx, part.Start.Y + dy},
             Point{part.End.X + dx, part.End.Y + dy});
      break;
  }
}

// Puts back the canvas state the painter changes, however it leaves.
class CanvasStateGuard {
 public:
  explicit CanvasStateGuard(DeviceCanvas& dc)
      : m_dc(dc),
        m_pen(dc.Pen()),
        m_brush(dc.Brush()),
        m_fill_rule(dc.PolygonFillMode()),
        m_clip(dc.ClipRegion()) {}
  ~CanvasStateGuard() {
    m_dc.Pen() = m_pen;
    m_dc.Brush() = m_brush;
    m_dc.SetPolygonFillMode(m_fill_rule);
    m_dc.SetClipRegion(std::move(m_clip));
  }
  CanvasStateGuard(const CanvasStateGuard&) = delete;
  CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

  // The clip the caller had, if any.
  const std::optional<Region>& CallerClip() const { return m_clip; }

 private:
  DeviceCanvas& m_dc;
  Pen m_pen;
  Brush m_brush;
  FillRule m_fill_rule;
  std::optional<Region> m_clip;
};

}  // namespace

ColorRef GradientBandColor(ColorRef start, ColorRef end, int band) {
  band = std::clamp(band, 0, 255);
  auto channel = [band](int from, int to) {
    return from + static_cast<int>(DivRound(int64_t{band} * (to - from), 255));
  };
  return RGBColor(channel(RedOf(start), RedOf(end)), channel(GreenOf(start), GreenOf(end)),
                  channel(BlueOf(start), BlueOf(end)));
}

Status PaintLibraryShape(DeviceCanvas& dc, const Rect& bounds, const ShapeStyle& style) {
  if (style.Kind < 0 || style.Kind >= kLibraryShapeCount)
    return MakeError(ErrorKind::InvalidArgument,
                     "未知的图形种类 " + std::to_string(style.Kind) + "。");
  if (bounds.IsEmpty()) return {};

  const int width = bounds.Width();
  const int height = bounds.Height();
  const int pen_width = std::max(0, style.PenWidth);
  const ShapeFigure figure = MakeShapeFigure(style.Kind, width, height, pen_width);

  CanvasStateGuard guard(dc);
  // The shape is a control of its own: nothing it draws leaves its bounds.
  Region control = Region::FromRect(bounds);
  if (guard.CallerClip())
    control = Region::Combine(control, *guard.CallerClip(), RegionOp::Intersect);

  Pen& pen = dc.Pen();
  pen.SetColor(style.PenColor);
  pen.SetWidth(pen_width);
  pen.SetStyle(PenStyle::Solid);
  pen.SetMode(PenMode::Copy);
  dc.SetPolygonFillMode(FillRule::Alternate);

  if (style.Gradient) {
    Region area = figure.GradientArea();
    area.Offset(bounds.Left, bounds.Top);
    area = Region::Combine(area, control, RegionOp::Intersect);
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
    std::vector<std::vector<RowSpan>> bands(256);
    for (const RowSpan& span : area.Spans())
      bands[band_of_row[static_cast<size_t>(span.Y - bounds.Top)]].push_back(span);
    dc.SetClipRegion(std::nullopt);
    dc.Brush().SetStyle(BrushStyle::Solid);
    for (int band = 0; band < 256; ++band) {
      if (bands[band].empty()) continue;
      dc.Brush().SetColor(GradientBandColor(style.BrushColor, style.GradientColor, band));
      dc.FillRegion(Region::FromSpans(std::move(bands[band])));
    }
    // Only the pen shows over the gradient.
    dc.Brush().SetStyle(BrushStyle::Clear);
  } else {
    // Colour first: giving a clear brush a colour would make it solid.
    dc.Brush().SetColor(style.BrushColor);
    dc.Brush().SetStyle(style.BrushStyle);
  }
  dc.SetClipRegion(std::move(control));
  for (const ShapePart& part : figure.Parts) DrawPart(dc, part, bounds.Left, bounds.Top);
  return {};
}

Status PaintLibraryShape(Bitmap32& target, const Rect& bounds, const ShapeStyle& style) {
  return PaintLibraryShape(target.Canvas(), bounds, style);
}

}  // namespace morvelo
