/*
 * Exercises Recording, its binary codec and the tool mapping. A recording holding every step kind
 * is encoded, decoded and compared field by field, with stroke points compared bit for bit. Golden
 * bytes pin the stored layout, and damaged input (every truncation, bad versions, out-of-range
 * fields, oversized counts) must fail with a specific ErrorKind. Further tests cover undo and redo
 * bookkeeping, refusal of invalid steps without side effects, and the round trip between recorded
 * tools and tool choices.
 */
#include "core/recording/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/recording/recording_codec.h"
#include "core/recording/tool_mapping.h"
#include "core/system/byte_io.h"

namespace morvelo {
namespace {

// The defaults describe a mouse point with the left button held and no pressure; passing buttons 0
// marks a release.
InputPoint Pt(double t, double x, double y, std::optional<float> pressure = std::nullopt,
              PointerSource source = PointerSource::Mouse, uint8_t buttons = kButtonLeft) {
  InputPoint p;
  p.TimeMs = t;
  p.X = x;
  p.Y = y;
  p.Pressure = pressure;
  p.Source = source;
  p.Buttons = buttons;
  return p;
}

RecordedStep Step(double t, StepContent content) { return RecordedStep{t, std::move(content)}; }

// Every stroke setting gets a non-default value, so a codec that drops or swaps any of them breaks
// the round trip.
StrokeStep PenStroke() {
  StrokeStep s;
  s.Settings.Tool = RecordedTool::MediumBrush;
  s.Settings.Color = 0x123456;
  s.Settings.PenSize = 1;
  s.Settings.Shadow = true;
  s.Settings.Smoothing = 50;
  s.Settings.Curve = PressureCurve{2.2f, 0.1f};
  s.Settings.MouseWriting = true;
  s.Settings.AirbrushSeed = 0xDEADBEEF;
  // Whole pixels, quarter pixels, a value off every grid (1/3) and far
  // negative coordinates; pressures and tilts as a pen reports them.
  s.Points = {Pt(1000, 10, 20, 0.25f, PointerSource::Pen),
              Pt(1008, 10.25, 20.5, 0.5f, PointerSource::Pen),
              Pt(1016.125, 1.0 / 3.0, -999999.75, 1.0f / 3.0f, PointerSource::Pen),
              Pt(1024, 12, 22, 0.0f, PointerSource::Pen, 0)};
  // Tilt is set on one point only, so the round trip covers both present and absent tilt.
  s.Points[1].TiltX = 12.5f;
  s.Points[1].TiltY = -60.0f;
  return s;
}

// A recording with every kind of step and a starting picture.
Recording EveryKind() {
  StartingCanvas start;
  start.Width = 3;
  start.Height = 2;
  start.Color = 0xF0F0F0;
  start.BackgroundMode = 2;
  start.SteleLayout = 1;
  start.SteleSpacing = 40;
  start.SteleColor = 0x0000FF;
  start.GridRows = 4;
  start.GridColumns = 8;
  start.GridCellSize = 100;
  start.GridColor = 0x00FF00;
  // Six pixels for the 3 × 2 canvas, including a half-transparent value and zero.
  start.Picture = {0xFF000000u, 0xFFFFFFFFu, 0x80112233u, 0u, 1u, 0xFFFF0000u};
  Recording r(start);
  StrokeStep mouse;
  mouse.Settings.Tool = RecordedTool::Airbrush;
  mouse.Points = {Pt(2000, 5, 5), Pt(2016, 6, 5),
                  Pt(2020, 7, 5, std::nullopt, PointerSource::Touch, 0)};
  TextStep text;
  text.At = Point{7, -8};
  // The empty middle line must survive the round trip, and the first line is multi-byte text.
  text.Lines = {"永字八法", "", "second line"};
  text.Font = RecordedFont{"AR PL UKai", 24, 0x0000FF, true, false, true};
  AreaMoveStep move;
  move.From = Point{1, 2};
  move.To = Point{30, 40};
  move.PlacedLeft = 10.5;
  move.PlacedTop = 20;
  move.PlacedRight = 39.5;
  // 1/7 has no exact binary form, so any rounding in the codec shows up as a mismatch.
  move.PlacedBottom = 58.0 + 1.0 / 7.0;
  // Steps go in with rising times, and each Append must succeed for the later comparisons to mean
  // anything.
  for (auto& step : std::vector<RecordedStep>{
           Step(1000, PenStroke()),
           Step(2000, mouse),
           Step(2500, LineStep{RecordedLineKind::Dashed, {1, 2}, {-3, 400}, 0xFF, 3}),
           Step(2600, ShapeStep{RecordedShapeKind::Circle, {5, 6}, {70, 80}, 7, 0xABCDEF, 2}),
           Step(2700, LibraryShapeStep{68, {0, 0}, {50, 60}, 3, 0x1, 4, true, 0xFFFFFF}),
           Step(2800, ColorFillStep{{9, 9}, 5, 0x00FF00}),
           Step(2900, text),
           Step(3000, ClearStep{}),
           Step(3100.5, AreaClearStep{{100, 100}, {50, 50}}),
           Step(3200, move),
           Step(3300, CoursewarePageStep{{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
       })
    EXPECT_TRUE(r.Append(std::move(step)).ok());
  return r;
}

// X, Y and time are compared through DoubleBits rather than ==, while the float, enum and button
// fields use ==.
void ExpectSamePoints(const std::vector<InputPoint>& a, const std::vector<InputPoint>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    // Bit for bit: the replay must see exactly what the tools saw.
    EXPECT_EQ(DoubleBits(a[i].X), DoubleBits(b[i].X));
    EXPECT_EQ(DoubleBits(a[i].Y), DoubleBits(b[i].Y));
    EXPECT_EQ(DoubleBits(a[i].TimeMs), DoubleBits(b[i].TimeMs));
    EXPECT_EQ(a[i].Pressure, b[i].Pressure);
    EXPECT_EQ(a[i].TiltX, b[i].TiltX);
    EXPECT_EQ(a[i].TiltY, b[i].TiltY);
    EXPECT_EQ(a[i].Source, b[i].Source);
    EXPECT_EQ(a[i].Buttons, b[i].Buttons);
  }
}

void ExpectSameRecording(const Recording& a, const Recording& b) {
  EXPECT_EQ(a.Start(), b.Start());
  ASSERT_EQ(a.Steps().size(), b.Steps().size());
  for (size_t i = 0; i < a.Steps().size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const RecordedStep& x = a.Steps()[i];
    const RecordedStep& y = b.Steps()[i];
    EXPECT_EQ(x.TimeMs, y.TimeMs);
    // The kinds are asserted equal first, so std::get on the second recording below cannot throw.
    ASSERT_EQ(x.Content.index(), y.Content.index());
    // Strokes need the bit-level point check; every other kind relies on its own operator==.
    if (const auto* s = std::get_if<StrokeStep>(&x.Content)) {
      const auto& t = std::get<StrokeStep>(y.Content);
      EXPECT_EQ(s->Settings, t.Settings);
      ExpectSamePoints(s->Points, t.Points);
    } else {
      std::visit(
          [&](const auto& content) {
            using T = std::decay_t<decltype(content)>;
            // if constexpr keeps the stroke type out of the generic branch, because strokes were
            // already compared above.
            if constexpr (!std::is_same_v<T, StrokeStep>) {
              EXPECT_TRUE(content == std::get<T>(y.Content));
            }
          },
          x.Content);
    }
  }
}

TEST(RecordingCodecTest, EveryStepKindReadsBackExactly) {
  const Recording original = EveryKind();
  auto bytes = EncodeRecording(original);
  ASSERT_TRUE(bytes.ok());
  auto decoded = DecodeRecording(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  ExpectSameRecording(original, *decoded);
  // 3300 is the courseware page's time, later than any stroke point; the point count is the pen
  // stroke's 4 plus the mouse stroke's 3.
  EXPECT_EQ(decoded->DurationMs(), 3300);
  EXPECT_EQ(decoded->PointCount(), 7u);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(*EncodeRecording(*decoded), *bytes);
}

TEST(RecordingCodecTest, MouseInputOnWholePixelsIsCompact) {
  Recording r;
  StrokeStep stroke;
  for (int i = 0; i < 1000; ++i)
    stroke.Points.push_back(Pt(5000 + 8 * i, 100 + i % 7, 200 + i / 3));
  ASSERT_TRUE(r.Append(Step(5000, stroke)).ok());
  auto bytes = EncodeRecording(r);
  ASSERT_TRUE(bytes.ok());
  // Header byte, time, x and y deltas: a byte each.
  EXPECT_LE(bytes->size(), 1000u * 4 + 64);
}

// Golden bytes: the stored form is a file format, and must not change by
// accident.
TEST(RecordingCodecTest, StoredFormIsStable) {
  StartingCanvas start;
  start.Width = 200;
  start.Height = 100;
  Recording r(start);
  StrokeStep stroke;
  stroke.Settings.Tool = RecordedTool::Pencil;
  // The second point lies on half values of time and x and has its buttons released, so the golden
  // bytes cover a non-integer point.
  stroke.Points = {Pt(16, 1, 2), Pt(17.5, 1.5, 2, std::nullopt, PointerSource::Mouse, 0)};
  ASSERT_TRUE(r.Append(Step(16, stroke)).ok());
  ASSERT_TRUE(r.Append(Step(20, ClearStep{})).ok());
  auto bytes = EncodeRecording(r);
  ASSERT_TRUE(bytes.ok());
  const std::vector<uint8_t>
      golden =
          {
              1,    0,                                   // version
              0xC8, 0x01, 0x64, 0xFF, 0xFF, 0xFF, 0x00,  // 200 x 100, white
              1,    0,    0,    0,    0,    0,    0,    0, 0,    0,
              0,    0,    0,    0,    0,    0,    0,    0,  // background
              0,                                            // no picture
              2,                                            // steps
              1,    0x80, 0x01, 31,                         // stroke at 16 ms, 31 bytes
              4,    1,    0,    0,    0,    2,    0,    0, 0x00, 0x00,
              0x80, 0x3F, 0,    0,    0,    0,    0,    0, 0,    0,
              2,                                   // points
              0x10, 0x00, 0x08, 0x10,              // (16, 1, 2), left button
              0x00, 0x82, 0x60, 0x82, 0x08, 0x00,  // (17.5, 1.5, 2), released
              7,    0x20, 0,                       // clear at 20 ms
          };
  EXPECT_EQ(*bytes, golden);
}

TEST(RecordingCodecTest, RefusesDamagedOrForeignPayloads) {
  auto good = EncodeRecording(EveryKind());
  ASSERT_TRUE(good.ok());
  // Every cut is refused, never read past.
  for (size_t size = 0; size < good->size(); ++size) {
    // A span over only the first size bytes of the good encoding, from empty up to one byte short.
    auto cut = DecodeRecording(std::span<const uint8_t>(good->data(), size));
    EXPECT_FALSE(cut.ok()) << size;
  }

  // Copies the bytes and overwrites one position, leaving the source untouched.
  auto with = [&](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  std::vector<uint8_t> trailing = *good;
  // One extra zero byte after a complete recording.
  trailing.push_back(0);

  // A small recording whose stroke body starts at a known place.
  Recording one;
  StrokeStep stroke;
  stroke.Points = {Pt(0, 1, 1)};
  ASSERT_TRUE(one.Append(Step(0, stroke)).ok());
  const std::vector<uint8_t> small = *EncodeRecording(one);
  const size_t stroke_kind = 28, stroke_body = 31;  // after the header and the step count

  // Ask for four million points in a body of a few bytes.
  std::vector<uint8_t> many_points = small;
  // As in the golden form, the point count follows the 20 settings bytes; it is replaced by a
  // longer count, and three more count bytes are inserted.
  many_points[stroke_body + 20] = 0x80;
  many_points.insert(many_points.begin() + stroke_body + 21, {0x80, 0x80, 0x02});
  // stroke_kind + 2 is the step's length byte; adding 3 covers the inserted bytes, so the step
  // framing still adds up and only the point count is at fault.
  many_points[stroke_kind + 2] += 3;

  // Each case names the broken field and the error kind it must give. A newer version and an
  // unknown step kind are Unsupported, while out-of-range values such as tool 7 (the mapping test
  // walks 1 to 6) or smoothing 101 are Damaged.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorKind kind;
  } cases[] = {
      {"newer version", with(*good, 0, kRecordingFormatVersion + 1), ErrorKind::Unsupported},
      {"version 0", with(*good, 0, 0), ErrorKind::Damaged},
      {"unknown step kind", with(small, stroke_kind, 11), ErrorKind::Unsupported},
      {"pen size 0", with(small, stroke_body + 5, 0), ErrorKind::Damaged},
      {"unknown tool", with(small, stroke_body, 7), ErrorKind::Damaged},
      {"smoothing 101", with(small, stroke_body + 7, 101), ErrorKind::Damaged},
      {"huge step count", with(small, 27, 0x7F), ErrorKind::Damaged},
      {"points beyond the body", many_points, ErrorKind::Damaged},
      {"trailing bytes", trailing, ErrorKind::Damaged},
      {"canvas of width 0", with(small, 2, 0), ErrorKind::Damaged},
  };
  for (const auto& c : cases) {
    auto decoded = DecodeRecording(c.bytes);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error().kind, c.kind) << c.name << ": " << decoded.error().message;
  }
}

TEST(RecordingCodecTest, StartingPictureMustMatchTheCanvas) {
  StartingCanvas start;
  start.Width = 64;
  start.Height = 64;
  // A 64 × 64 white picture, exactly Width × Height pixels.
  start.Picture.assign(64 * 64, 0xFFFFFFFFu);
  auto bytes = EncodeRecording(Recording(start));
  ASSERT_TRUE(bytes.ok());
  // Claim a larger canvas: the stream is far too short for it, so it is
  // refused before the picture is allocated.
  std::vector<uint8_t> larger = *bytes;
  larger[2] = 0x80;
  larger[3] = 0x80;
  larger.insert(larger.begin() + 4, 0x01);  // 16384 wide
  auto decoded = DecodeRecording(larger);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().kind, ErrorKind::Damaged);
}

TEST(RecordingTest, UndoAndRedoKeepTheStepsInStep) {
  Recording r;
  // Clear steps carry no data, so each one differs only by its time of 1, 2 or 3, which identifies
  // it after undo and redo.
  auto clear_at = [](double t) { return Step(t, ClearStep{}); };
  ASSERT_TRUE(r.Append(clear_at(1)).ok());
  ASSERT_TRUE(r.Append(clear_at(2)).ok());
  ASSERT_TRUE(r.Append(clear_at(3)).ok());
  // Two undos leave only the step at 1, with two steps waiting to be redone.
  EXPECT_TRUE(r.RemoveLastStep());
  EXPECT_TRUE(r.RemoveLastStep());
  EXPECT_EQ(r.Steps().size(), 1u);
  EXPECT_EQ(r.UndoneCount(), 2u);
  // Redo puts back the step undone last first.
  EXPECT_TRUE(r.RestoreStep());
  EXPECT_EQ(r.Steps().back().TimeMs, 2);
  // A new step forgets what is left to redo.
  ASSERT_TRUE(r.Append(clear_at(4)).ok());
  EXPECT_FALSE(r.RestoreStep());
  // The live steps are now at 1, 2 and 4.
  EXPECT_EQ(r.Steps().size(), 3u);
  // The undone steps are not stored.
  EXPECT_TRUE(r.RemoveLastStep());
  auto decoded = DecodeRecording(*EncodeRecording(r));
  ASSERT_TRUE(decoded.ok());
  // Only the two live steps at 1 and 2 are written, not the undone step at 4, and a decoded
  // recording starts with nothing to redo.
  EXPECT_EQ(decoded->Steps().size(), 2u);
  EXPECT_EQ(decoded->UndoneCount(), 0u);

  Recording empty;
  EXPECT_FALSE(empty.RemoveLastStep());
  EXPECT_FALSE(empty.RestoreStep());
}

TEST(RecordingTest, RefusesInvalidStepsAndStaysAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  StrokeStep no_points;
  StrokeStep nan_point;
  nan_point.Points = {Pt(0, nan, 1)};
  StrokeStep far_point;
  // y = 2e6 is refused while PenStroke's −999999.75 is accepted, so the coordinate limit lies
  // between them.
  far_point.Points = {Pt(0, 0, 2e6)};
  StrokeStep bad_pressure;
  // A pressure of 1.5 is refused, while PenStroke's pressures from 0 to 0.5 are accepted.
  bad_pressure.Points = {Pt(0, 0, 0, 1.5f, PointerSource::Pen)};
  StrokeStep bad_curve;
  bad_curve.Points = {Pt(0, 0, 0)};
  bad_curve.Settings.Curve.Gamma = 0;
  TextStep long_text;
  // Text of exactly kMaxTextStepBytes is already refused, while courseware data fails only at one
  // byte over its own limit.
  long_text.Lines = {std::string(kMaxTextStepBytes, 'a')};
  // A negative step time is refused, and library shape 69 is refused where EveryKind's 68 is
  // accepted.
  const RecordedStep cases[] = {
      Step(0, no_points),
      Step(0, nan_point),
      Step(0, far_point),
      Step(0, bad_pressure),
      Step(0, bad_curve),
      Step(-1, ClearStep{}),
      Step(0, ShapeStep{RecordedShapeKind::Rectangle, {}, {}, 8, 1, 1}),
      Step(0, LibraryShapeStep{69, {}, {}, 0, 1, 1, false, 0}),
      Step(0, long_text),
      Step(0, CoursewarePageStep{std::vector<uint8_t>(kMaxCoursewareStepBytes + 1)}),
  };
  Recording r;
  // Appending and then undoing one step leaves a redo entry, so the test can check that refusals
  // keep it.
  ASSERT_TRUE(r.Append(Step(0, ClearStep{})).ok());
  ASSERT_TRUE(r.RemoveLastStep());
  for (const RecordedStep& step : cases) {
    Status appended = r.Append(step);
    EXPECT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().kind, ErrorKind::Damaged);
  }
  EXPECT_TRUE(r.Steps().empty());
  EXPECT_EQ(r.UndoneCount(), 1u);  // a refused step does not forget the redo
}

TEST(ToolMappingTest, EveryRecordedToolSelectsItsChoiceAndBack) {
  // RecordedTool values 1 to 6 map to a ToolChoice and back unchanged; line kinds 0 to 3 and shape
  // kinds 0 to 1 do the same.
  for (int v = 1; v <= 6; ++v) {
    const auto tool = RecordedTool(v);
    EXPECT_EQ(RecordedToolFor(ToolChoiceFor(tool)), tool);
  }
  for (int v = 0; v <= 3; ++v) {
    const auto kind = RecordedLineKind(v);
    EXPECT_EQ(RecordedLineKindFor(ToolChoiceFor(kind)), kind);
  }
  for (int v = 0; v <= 1; ++v) {
    const auto kind = RecordedShapeKind(v);
    EXPECT_EQ(RecordedShapeKindFor(ToolChoiceFor(kind)), kind);
  }
  EXPECT_EQ(ToolChoiceFor(RecordedTool::SmallBrush), ToolChoice::SmallBrush);
  // Area clear and text have no recorded tool, so the reverse mapping gives an empty optional.
  EXPECT_FALSE(RecordedToolFor(ToolChoice::AreaClear).has_value());
  EXPECT_FALSE(RecordedToolFor(ToolChoice::Text).has_value());
}

}  // namespace
}  // namespace morvelo
