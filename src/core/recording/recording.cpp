/*
 * Checks recorded steps and starting canvases against the format's ranges, and keeps a recording's
 * steps together with a redo stack. Append validates a step, checks the step and point caps, then
 * pushes it and drops every undone step. RemoveLastStep and RestoreStep only move steps between
 * m_steps and m_undone, so m_points always sums the points of both lists.
 */
#include "core/recording/recording.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/canvas/canvas_size.h"
#include "core/palettes/shape_kinds.h"

namespace morvelo {
namespace {

constexpr int kMaxFontPoints = 1000;
constexpr uint8_t kMaxFillStyle = 7;
// Any pointer button bit outside this mask makes CheckStroke refuse the point.
constexpr uint8_t kButtonBits = kButtonLeft | kButtonRight | kButtonMiddle;

Error BadStep(const std::string& why) {
  return MakeError(ErrorKind::Damaged, "书写记录无效：" + why);
}

bool Coordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxRecordedCoordinate; }
bool Coordinate(Point p) { return Coordinate(double(p.X)) && Coordinate(double(p.Y)); }
bool Time(double t) { return std::isfinite(t) && t >= 0 && t <= kMaxRecordedTimeMs; }

Status CheckStroke(const StrokeStep& stroke) {
  const StrokeSettings& s = stroke.Settings;
  if (s.Tool < RecordedTool::MediumBrush || s.Tool > RecordedTool::Eraser)
    return BadStep("未知的工具 " + std::to_string(int(s.Tool)) + "。");
  if (s.PenSize == 0) return BadStep("笔的大小为 0。");
  if (s.Smoothing > 100) return BadStep("平滑度超出 0–100。");
  // Each range is written as a negated "inside" test so that a NaN gamma or minimum fails, since
  // every comparison with NaN is false.
  if (!(s.Curve.Gamma >= 0.1f && s.Curve.Gamma <= 10.0f) ||
      !(s.Curve.Minimum >= 0.0f && s.Curve.Minimum <= 1.0f))
    return BadStep("压力曲线超出范围。");
  if (stroke.Points.empty()) return BadStep("笔画没有点。");
  for (const InputPoint& p : stroke.Points) {
    if (!Coordinate(p.X) || !Coordinate(p.Y) || !Time(p.TimeMs))
      return BadStep("笔画的点超出范围。");
    if (p.Pressure && !(*p.Pressure >= 0.0f && *p.Pressure <= 1.0f))
      return BadStep("压力超出 0–1。");
    if (!(std::fabs(p.TiltX) <= 90.0f) || !(std::fabs(p.TiltY) <= 90.0f))
      return BadStep("倾角超出范围。");
    // Touch is the largest accepted source value.
    if (p.Source > PointerSource::Touch || (p.Buttons & ~kButtonBits) != 0)
      return BadStep("输入设备或按键无效。");
  }
  return {};
}

// Each line counts one extra byte: a name of 5 bytes with lines "ab" and "c" gives 5 + 3 + 2 = 10.
size_t TextBytes(const TextStep& text) {
  size_t bytes = text.Font.Name.size();
  for (const std::string& line : text.Lines) bytes += line.size() + 1;
  return bytes;
}

// Only strokes count toward kMaxRecordingPoints; every other kind gives 0.
size_t PointsOf(const RecordedStep& step) {
  const auto* stroke = std::get_if<StrokeStep>(&step.Content);
  return stroke ? stroke->Points.size() : 0;
}

}  // namespace

// StepKind numbers start at 1 and follow the variant order, so StrokeStep at index 0 maps to 1.
StepKind KindOf(const StepContent& content) { return StepKind(content.index() + 1); }

// A stroke ends at its last point, but never before its own step time; any other kind ends at its
// step time.
double EndTimeOf(const RecordedStep& step) {
  const auto* stroke = std::get_if<StrokeStep>(&step.Content);
  if (stroke == nullptr || stroke->Points.empty()) return step.TimeMs;
  return std::max(step.TimeMs, stroke->Points.back().TimeMs);
}

Status CheckRecordedStep(const RecordedStep& step) {
  if (!Time(step.TimeMs)) return BadStep("时间超出范围。");
  // Kinds without a branch here, such as ClearStep, are valid once their time passes.
  return std::visit(
      [](const auto& s) -> Status {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, StrokeStep>) {
          return CheckStroke(s);
        } else if constexpr (std::is_same_v<T, LineStep>) {
          if (s.Kind > RecordedLineKind::Horizontal) return BadStep("未知的直线类型。");
          if (s.PenSize == 0) return BadStep("笔的大小为 0。");
          if (!Coordinate(s.From) || !Coordinate(s.To)) return BadStep("直线超出范围。");
        } else if constexpr (std::is_same_v<T, ShapeStep>) {
          if (s.Kind > RecordedShapeKind::Circle) return BadStep("未知的图形。");
          if (s.PenSize == 0 || s.FillStyle > kMaxFillStyle) return BadStep("图形的笔或填充无效。");
          if (!Coordinate(s.From) || !Coordinate(s.To)) return BadStep("图形超出范围。");
        } else if constexpr (std::is_same_v<T, LibraryShapeStep>) {
          if (s.ShapeKind >= kLibraryShapeCount) return BadStep("未知的图库形状。");
          if (s.PenSize == 0 || s.FillStyle > kMaxFillStyle) return BadStep("图形的笔或填充无效。");
          if (!Coordinate(s.From) || !Coordinate(s.To)) return BadStep("图形超出范围。");
        } else if constexpr (std::is_same_v<T, ColorFillStep>) {
          if (s.FillStyle > kMaxFillStyle) return BadStep("填充样式无效。");
          if (!Coordinate(s.At)) return BadStep("填充位置超出范围。");
        } else if constexpr (std::is_same_v<T, TextStep>) {
          if (TextBytes(s) > kMaxTextStepBytes) return BadStep("文字太长。");
          // Negative point sizes are accepted; the range is -1000 to 1000.
          if (s.Font.PointSize < -kMaxFontPoints || s.Font.PointSize > kMaxFontPoints)
            return BadStep("字号超出范围。");
          if (!Coordinate(s.At)) return BadStep("文字位置超出范围。");
        } else if constexpr (std::is_same_v<T, AreaClearStep>) {
          if (!Coordinate(s.From) || !Coordinate(s.To)) return BadStep("区域超出范围。");
        } else if constexpr (std::is_same_v<T, AreaMoveStep>) {
          if (!Coordinate(s.From) || !Coordinate(s.To) || !Coordinate(s.PlacedLeft) ||
              !Coordinate(s.PlacedTop) || !Coordinate(s.PlacedRight) || !Coordinate(s.PlacedBottom))
            return BadStep("区域超出范围。");
        } else if constexpr (std::is_same_v<T, CoursewarePageStep>) {
          if (s.Commands.size() > kMaxCoursewareStepBytes) return BadStep("课件命令太长。");
        }
        return {};
      },
      step.Content);
}

Status CheckStartingCanvas(const StartingCanvas& start) {
  // Sizes below 1 are refused here, before the shared canvas limit check.
  if (start.Width < 1 || start.Height < 1)
    return MakeError(ErrorKind::Damaged, "书写记录无效：画布大小无效。");
  MORVELO_TRY(CheckCanvasSize(start.Width, start.Height));
  // The product is taken in size_t so it is not limited by int range.
  if (!start.Picture.empty() && start.Picture.size() != size_t(start.Width) * size_t(start.Height))
    return MakeError(ErrorKind::Damaged, "书写记录无效：起始画面与画布大小不符。");
  return {};
}

// Starting from 0 gives an empty recording a duration of 0.
double Recording::DurationMs() const {
  double end = 0;
  for (const RecordedStep& step : m_steps) end = std::max(end, EndTimeOf(step));
  return end;
}

Status Recording::Append(RecordedStep step) {
  MORVELO_TRY(CheckRecordedStep(step));
  // The undone steps are forgotten by this append, so their points do not
  // count against the cap.
  size_t undone_points = 0;
  for (const RecordedStep& s : m_undone) undone_points += PointsOf(s);
  // This cannot underflow, because m_points includes the undone points. For example, 100 held, 30
  // of them undone, and a new 20-point stroke gives 90.
  const size_t points = m_points - undone_points + PointsOf(step);
  // Both caps are checked before anything changes, so a refused step leaves the steps, the undone
  // stack and m_points as they were.
  if (m_steps.size() >= kMaxRecordingSteps || points > kMaxRecordingPoints)
    return MakeError(ErrorKind::TooLarge, "书写记录已达上限，之后的书写不再记录。");
  m_steps.push_back(std::move(step));
  m_undone.clear();
  m_points = points;
  return {};
}

bool Recording::RemoveLastStep() {
  if (m_steps.empty()) return false;
  // The step goes to the back of m_undone, so redo restores steps in reverse order of removal;
  // m_points is unchanged because undone points still count.
  m_undone.push_back(std::move(m_steps.back()));
  m_steps.pop_back();
  return true;
}

bool Recording::RestoreStep() {
  if (m_undone.empty()) return false;
  // No cap check is needed here: m_points already counts this step, and the step count returns to
  // a size Append had already allowed.
  m_steps.push_back(std::move(m_undone.back()));
  m_undone.pop_back();
  return true;
}

}  // namespace morvelo
