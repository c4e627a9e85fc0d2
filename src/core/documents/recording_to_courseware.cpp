/*
 * Turns a recording's steps into courseware drawing commands, visiting the steps in order and
 * writing each into one DrawCommandWriter, whose bytes become the result. Strokes take one width
 * per point from a StrokeWidthModel, ToolStrokeWidths by default, which passes the recorded
 * pressure through the stroke's curve, scales it to raw pen pressure and divides it by the tool's
 * factor. WriteStroke then clamps those widths and writes moves and lines, while library shapes
 * are expanded into their figure's parts. CoursewarePageFromWork wraps the commands with the
 * recording's starting size and colour and, when a picture is given, a thumbnail.
 */
#include "core/documents/recording_to_courseware.h"

#include <algorithm>
#include <cmath>

#include "core/documents/draw_command_writer.h"
#include "core/drawing/spray_generator.h"
#include "core/palettes/fill_styles.h"
#include "core/palettes/nearest_palette_color.h"
#include "core/palettes/shape_geometry.h"

namespace morvelo {
namespace {

// RawPressure scales a 0..1 pressure by this, so raw pressure runs from 0 to 2047.
constexpr float kRawPressureRange = 2047;
// A point without pressure writes with the brushes as half pressure would.
constexpr float kPressureWithoutPen = 0.5f;
// The text tool writes the first line this far right of and below where the
// text panel was placed.
constexpr int kTextPanelInset = 2;
// The airbrush's dots per spray, and so the spread of its spray.
constexpr int kSprayDots = 10;

// lround sends halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Point Rounded(const InputPoint& p) { return Point{int(std::lround(p.X)), int(std::lround(p.Y))}; }

// Missing pressure takes `without_pen`, and the curve lifts it to Minimum + (1 - Minimum) x
// p^Gamma. With Minimum 0.2, Gamma 1 and p 0.5 this gives 0.6, and round(0.6 x 2047) = 1228. The
// clamp keeps the result within 0..2047 whatever the curve yields.
float RawPressure(const StrokeSettings& s, const InputPoint& p, float without_pen) {
  float pressure = p.Pressure.value_or(without_pen);
  pressure = s.Curve.Minimum + (1 - s.Curve.Minimum) * std::pow(pressure, s.Curve.Gamma);
  return std::round(std::clamp(pressure, 0.0f, 1.0f) * kRawPressureRange);
}

// Widths as a pen can take them: 0 to 255 pixels; anything else a model
// gives (not a number, infinite) counts as 1.
float PenWidthOf(float width) {
  // A width of -3 becomes 0 and one of 300 becomes 255.
  return std::isfinite(width) ? std::clamp(width, 0.0f, 255.0f) : 1.0f;
}

// The widths arrive by value, so they are clamped in place without touching the caller's vector.
void WriteStroke(DrawCommandWriter& out, const StrokeStep& stroke, std::vector<float> widths) {
  for (float& width : widths) width = PenWidthOf(width);
  const uint8_t color = NearestPaletteIndex(stroke.Settings.Color);
  // With two points the eraser writes nothing; with three it writes only the middle one. Width and
  // colour play no part here.
  if (stroke.Settings.Tool == RecordedTool::Eraser) {
    // The eraser clears a square at every move, not at the press or release.
    for (size_t i = 1; i + 1 < stroke.Points.size(); ++i)
      out.EraseSquare(Rounded(stroke.Points[i]));
    return;
  }
  Point last = Rounded(stroke.Points[0]);
  // With no widths at all, every line is drawn 1 pixel wide.
  float last_width = widths.empty() ? 1 : widths[0];
  out.MoveTo(last);
  bool drawn = false;
  for (size_t i = 1; i < stroke.Points.size(); ++i) {
    const Point to = Rounded(stroke.Points[i]);
    // Points past the end of `widths` keep the previous width.
    const float width = i < widths.size() ? widths[i] : last_width;
    // A repeated point leaves `last_width` unchanged; the next distinct point uses its own entry.
    if (to == last) continue;
    // Where the width changes by more than a pixel, shorter lines step it
    // as the brush does.
    const int pieces = std::clamp(int(std::ceil(std::fabs(width - last_width))), 1, 5);
    for (int k = 1; k <= pieces; ++k) {
      const double f = double(k) / pieces;
      // Each piece ends part way along the segment, and the last one, at f = 1, ends exactly on
      // `to`.
      const Point at{int(std::lround(last.X + (to.X - last.X) * f)),
                     int(std::lround(last.Y + (to.Y - last.Y) * f))};
      const float w = last_width + float(f) * (width - last_width);
      out.LineTo(at, int(std::lround(w)), color);
    }
    last = to;
    last_width = width;
    drawn = true;
  }
  // A press without movement leaves a dot.
  if (!drawn) out.LineTo(last, int(std::lround(last_width)), color);
}

// Normalizing lets From and To lie at any two opposite corners. An empty box writes nothing.
// FillStyle 1 fills the shape, and any other value draws an outline.
void WriteLibraryShape(DrawCommandWriter& out, const LibraryShapeStep& s) {
  const Rect bounds = NormalizeRect(Rect{s.From.X, s.From.Y, s.To.X, s.To.Y});
  if (bounds.IsEmpty()) return;
  const uint8_t color = NearestPaletteIndex(s.Color);
  const ShapeFill fill = s.FillStyle == 1 ? ShapeFill::Filled : ShapeFill::Outline;
  const ShapeFigure figure =
      MakeShapeFigure(s.ShapeKind, bounds.Width(), bounds.Height(), s.PenSize);
  // Figure points are relative to the box, so with Left 100 and Top 50 the point (10, 20) lands at
  // (110, 70).
  auto at = [&](Point p) { return Point{bounds.Left + p.X, bounds.Top + p.Y}; };
  for (const ShapePart& part : figure.Parts) {
    switch (part.Kind) {
      case ShapePart::Type::Polygon:
        // n points give n edges, and the modulo closes the last point to the first. Polygons are
        // always drawn as solid lines, whatever the fill.
        for (size_t i = 0; i < part.Points.size(); ++i)
          out.StraightLine(at(part.Points[i]), at(part.Points[(i + 1) % part.Points.size()]),
                           s.PenSize, color, LineStyle::Solid);
        break;
      case ShapePart::Type::Rectangle:
      case ShapePart::Type::RoundRect:
        out.Rectangle(at({part.Box.Left, part.Box.Top}), at({part.Box.Right, part.Box.Bottom}),
                      s.PenSize, color, fill);
        break;
      case ShapePart::Type::Ellipse:
      case ShapePart::Type::Pie:
        out.Ellipse(at({part.Box.Left, part.Box.Top}), at({part.Box.Right, part.Box.Bottom}),
                    s.PenSize, color, fill);
        break;
    }
  }
}

}  // namespace

// Gives one width per point. The medium brush with no pressure, curve Minimum 0 and Gamma 1 gets
// round(0.5 x 2047) = 1024, so 10.24 pixels, and the small brush 5.12. The pens' pressureless
// value of 0 becomes the curve's Minimum. The fountain pen adds at most 3 (2047 / 680), and the
// pencil adds 1 only at full raw pressure.
std::vector<float> ToolStrokeWidths(const StrokeStep& stroke) {
  const StrokeSettings& s = stroke.Settings;
  std::vector<float> widths;
  widths.reserve(stroke.Points.size());
  for (const InputPoint& p : stroke.Points) {
    // Any tool not listed below keeps the pen size.
    float width = s.PenSize;
    switch (s.Tool) {
      case RecordedTool::MediumBrush:
        width = RawPressure(s, p, kPressureWithoutPen) / 100;
        break;
      case RecordedTool::SmallBrush:
        width = RawPressure(s, p, kPressureWithoutPen) / 200;
        break;
      case RecordedTool::FountainPen:
        width = float(s.PenSize + int(RawPressure(s, p, 0) / 680));
        break;
      case RecordedTool::Pencil:
        width = float(s.PenSize + int(RawPressure(s, p, 0) / kRawPressureRange));
        break;
      case RecordedTool::Airbrush:
        // The airbrush width is the same at every point: the spray's diameter for kSprayDots dots.
        width = float(2 * SprayRadius(kSprayDots) - 1);
        break;
      case RecordedTool::Eraser:
        width = 20;
        break;
    }
    widths.push_back(width);
  }
  return widths;
}

// Steps that match none of the branches write nothing. The width model is called once per stroke.
std::vector<uint8_t> CoursewareCommandsFromRecording(const Recording& recording,
                                                     const StrokeWidthModel& widths) {
  DrawCommandWriter out;
  for (const RecordedStep& step : recording.Steps()) {
    std::visit(
        [&](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, StrokeStep>) {
            WriteStroke(out, s, widths(s));
          } else if constexpr (std::is_same_v<T, LineStep>) {
            Point to = s.To;
            // From (10, 20) to (40, 90) becomes (10, 90) for a vertical line and (40, 20) for a
            // horizontal one.
            if (s.Kind == RecordedLineKind::Vertical) to.X = s.From.X;
            if (s.Kind == RecordedLineKind::Horizontal) to.Y = s.From.Y;
            out.StraightLine(
                s.From, to, s.PenSize, NearestPaletteIndex(s.Color),
                s.Kind == RecordedLineKind::Dashed ? LineStyle::Dashed : LineStyle::Solid);
          } else if constexpr (std::is_same_v<T, ShapeStep>) {
            const ShapeFill fill = s.FillStyle == 1 ? ShapeFill::Filled : ShapeFill::Outline;
            // Only the Rectangle kind draws a rectangle; any other kind is drawn as an ellipse.
            if (s.Kind == RecordedShapeKind::Rectangle)
              out.Rectangle(s.From, s.To, s.PenSize, NearestPaletteIndex(s.Color), fill);
            else
              out.Ellipse(s.From, s.To, s.PenSize, NearestPaletteIndex(s.Color), fill);
          } else if constexpr (std::is_same_v<T, LibraryShapeStep>) {
            WriteLibraryShape(out, s);
          } else if constexpr (std::is_same_v<T, TextStep>) {
            std::string lines;
            // {"a", "b"} is joined as "a\nb", with no trailing newline.
            for (size_t i = 0; i < s.Lines.size(); ++i) lines += (i ? "\n" : "") + s.Lines[i];
            const CommandFont font{s.Font.Name, s.Font.PointSize, s.Font.Color,
                                   s.Font.Bold, s.Font.Italic,    s.Font.Underline};
            // Text placed at (30, 40) is written at (32, 42).
            out.Text(Point{s.At.X + kTextPanelInset, s.At.Y + kTextPanelInset}, lines, font);
          } else if constexpr (std::is_same_v<T, ClearStep>) {
            out.ClearAll();
          } else if constexpr (std::is_same_v<T, AreaClearStep>) {
            out.ClearArea(s.From, s.To);
          } else if constexpr (std::is_same_v<T, AreaMoveStep>) {
            const Rect from = NormalizeRect(Rect{s.From.X, s.From.Y, s.To.X, s.To.Y});
            // The placed box is rounded, not normalized. An empty source box writes no move.
            const Rect placed{int(std::lround(s.PlacedLeft)), int(std::lround(s.PlacedTop)),
                              int(std::lround(s.PlacedRight)), int(std::lround(s.PlacedBottom))};
            if (!from.IsEmpty()) out.MoveArea(from, placed);
          } else if constexpr (std::is_same_v<T, CoursewarePageStep>) {
            // Commands from an earlier courseware page are copied unchanged, in their place in the
            // order.
            out.AppendRecords(s.Commands);
          }
          // Colour fills have no command.
        },
        step.Content);
  }
  return out.TakeBytes();
}

// An empty picture still gives a page, just without a thumbnail. A failed thumbnail returns its
// error, and no page is made.
Result<CoursewarePageContent> CoursewarePageFromWork(const std::string& name,
                                                     const Recording& recording,
                                                     const Bitmap32& picture,
                                                     const StrokeWidthModel& widths) {
  CoursewarePageContent page;
  page.Name = name;
  page.Width = recording.Start().Width;
  page.Height = recording.Start().Height;
  page.ColorIndex = NearestPaletteIndex(recording.Start().Color);
  page.Commands = CoursewareCommandsFromRecording(recording, widths);
  if (!picture.Empty()) {
    auto thumbnail = MakeCoursewareThumbnail(picture);
    if (!thumbnail.ok()) return thumbnail.error();
    page.Thumbnail = std::move(*thumbnail);
  }
  return page;
}

}  // namespace morvelo
