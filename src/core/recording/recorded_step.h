#pragma once

// The steps of a recording: every change to the picture, with what a
// replayer needs to make it again through the tools. The enumerations are
// part of the recording format: their numbers are stored in files and never
// change (new values are added, none is reused).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/drawing/input_point.h"
#include "core/system/types.h"

namespace morvelo {

// The freehand tools a stroke is written with.
enum class RecordedTool : uint8_t {
  MediumBrush = 1,  // "毛笔(中)"
  SmallBrush = 2,   // "(小)"
  FountainPen = 3,  // "钢笔"
  Pencil = 4,       // "铅笔"
  Airbrush = 5,     // "喷枪"
  Eraser = 6,       // the eraser squares
};

// The kinds of the straight-line tool.
enum class RecordedLineKind : uint8_t {
  Dashed = 0,
  Straight = 1,
  Vertical = 2,
  Horizontal = 3,
};

// The simple shapes.
enum class RecordedShapeKind : uint8_t {
  Rectangle = 0,
  Circle = 1,
};

// What a step is; the tag of its record in the stored recording.
enum class StepKind : uint8_t {
  Stroke = 1,
  Line = 2,
  Shape = 3,
  LibraryShape = 4,
  ColorFill = 5,
  Text = 6,
  Clear = 7,
  AreaClear = 8,
  AreaMove = 9,
  CoursewarePage = 10,
};

// The curve from a pen's raw pressure p (0..1) to the pressure the tool
// uses: Minimum + (1 - Minimum) * p^Gamma. Gamma 1 and Minimum 0 is the
// straight line.
struct PressureCurve {
  float Gamma = 1.0f;    // 0.1..10
  float Minimum = 0.0f;  // 0..1
  friend bool operator==(const PressureCurve&, const PressureCurve&) = default;
};

// The tool and its settings while a stroke was written.
struct StrokeSettings {
  RecordedTool Tool = RecordedTool::Pencil;
  ColorRef Color = 0x000001;
  uint8_t PenSize = 2;    // 1..255, as the drawing state holds it
  bool Shadow = false;    // the brush's fading shadow
  uint8_t Smoothing = 0;  // 0..100
  PressureCurve Curve;
  bool MouseWriting = false;  // width from speed for devices without pressure
  uint32_t AirbrushSeed = 0;  // the spray generator's seed at the press
  friend bool operator==(const StrokeSettings&, const StrokeSettings&) = default;
};

// A freehand stroke: every input point from the press to the release, as the
// tool received them. Points[0] is the press, the last point the release;
// the ones between are moves. Times are milliseconds since the recording
// began; positions canvas pixels with their sub-pixel part.
struct StrokeStep {
  StrokeSettings Settings;
  std::vector<InputPoint> Points;
};

// A straight line, dragged from `From` to `To` (canvas pixels).
struct LineStep {
  RecordedLineKind Kind = RecordedLineKind::Straight;
  Point From;
  Point To;
  ColorRef Color = 0x000001;
  uint8_t PenSize = 1;
  friend bool operator==(const LineStep&, const LineStep&) = default;
};

// A rectangle or circle dragged between two corners.
struct ShapeStep {
  RecordedShapeKind Kind = RecordedShapeKind::Rectangle;
  Point From;
  Point To;
  uint8_t FillStyle = 0;  // 0..7
  ColorRef Color = 0x000001;
  uint8_t PenSize = 1;
  friend bool operator==(const ShapeStep&, const ShapeStep&) = default;
};

// A shape of the shape library dragged between two corners.
struct LibraryShapeStep {
  uint8_t ShapeKind = 0;  // 0..68
  Point From;
  Point To;
  uint8_t FillStyle = 0;  // 0..7
  ColorRef Color = 0x000001;
  uint8_t PenSize = 1;
  bool Gradient = false;
  ColorRef GradientColor = 0xFFFFFF;
  friend bool operator==(const LibraryShapeStep&, const LibraryShapeStep&) = default;
};

// A colour fill clicked at `At`.
struct ColorFillStep {
  Point At;
  uint8_t FillStyle = 0;  // 0..7
  ColorRef Color = 0x000001;
  friend bool operator==(const ColorFillStep&, const ColorFillStep&) = default;
};

// The font of a text step.
struct RecordedFont {
  std::string Name;  // UTF-8
  int PointSize = 11;
  ColorRef Color = 0x000001;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const RecordedFont&, const RecordedFont&) = default;
};

// Committed text: its lines (UTF-8) and font, placed where the text panel
// was clicked (`At`; the text tool writes from a small inset there).
struct TextStep {
  Point At;
  std::vector<std::string> Lines;
  RecordedFont Font;
  friend bool operator==(const TextStep&, const TextStep&) = default;
};

// "清屏": the whole drawing cleared.
struct ClearStep {
  friend bool operator==(const ClearStep&, const ClearStep&) = default;
};

// An area cleared: the rectangle dragged between two corners.
struct AreaClearStep {
  Point From;
  Point To;
  friend bool operator==(const AreaClearStep&, const AreaClearStep&) = default;
};

// An area moved: the piece dragged out between `From` and `To`, then stamped
// where the selection frame left it (canvas pixels, edges as the frame holds
// them; another size stretches the piece).
struct AreaMoveStep {
  Point From;
  Point To;
  double PlacedLeft = 0;
  double PlacedTop = 0;
  double PlacedRight = 0;
  double PlacedBottom = 0;
  friend bool operator==(const AreaMoveStep&, const AreaMoveStep&) = default;
};

// A courseware page's drawing commands replayed onto the drawing.
struct CoursewarePageStep {
  std::vector<uint8_t> Commands;
  friend bool operator==(const CoursewarePageStep&, const CoursewarePageStep&) = default;
};

using StepContent =
    std::variant<StrokeStep, LineStep, ShapeStep, LibraryShapeStep, ColorFillStep, TextStep,
                 ClearStep, AreaClearStep, AreaMoveStep, CoursewarePageStep>;

// One step with the time it began, in milliseconds since the recording
// began (for a stroke, its first point's time).
struct RecordedStep {
  double TimeMs = 0;
  StepContent Content;
};

// The kind of a step's content.
StepKind KindOf(const StepContent& content);

// When the step ends: the last point's time for a stroke, TimeMs otherwise.
double EndTimeOf(const RecordedStep& step);

}  // namespace morvelo
