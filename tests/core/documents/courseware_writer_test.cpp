#include "core/documents/courseware_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/documents/courseware_file.h"
#include "core/documents/courseware_replay.h"
#include "core/documents/draw_command_writer.h"
#include "core/documents/image_export.h"
#include "core/documents/recording_to_courseware.h"
#include "core/drawing/host/headless_host.h"
#include "core/drawing/tool_controller.h"
#include "core/palettes/nearest_palette_color.h"
#include "core/palettes/palette_colors.h"
#include "core/recording/tool_mapping.h"
#include "core/system/encoding.h"

namespace morvelo {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

Bitmap32 Sample(int w, int h) {
  Bitmap32 picture(w, h);
  picture.FillAll(0xFFFFFFFFu);
  picture.FillBlock(Rect{w / 4, h / 4, w / 2, h / 2}, 0xFF000000u);
  return picture;
}

// The drawing layer after replaying `commands` on a fresh w x h canvas.
Bitmap32 Replayed(const std::vector<uint8_t>& commands, int w, int h) {
  CanvasModel canvas;
  EXPECT_TRUE(canvas.SetupCanvas(w, h, kWhite).ok());
  ReplaySelection selection;
  ReplayDrawCommands(commands, ReplayTargetOf(canvas, selection));
  Bitmap32 drawing;
  drawing.Assign(canvas.DrawingLayer().Bitmap());
  return drawing;
}

TEST(CoursewareWriterTest, PagesReadBackThroughTheCoursewareReader) {
  DrawCommandWriter commands;
  commands.MoveTo(Point{10, 10});
  commands.LineTo(Point{40, 10}, 3, 13);
  const std::string long_name = "临摹课第十二页：永字八法之侧勒努趯策掠啄磔的练习与讲解";
  CoursewareContent content;
  content.Title = "书法入门";
  content.Pages.push_back(CoursewarePageContent{"第一页 永", 320, 200, 13, commands.Bytes(),
                                                *MakeCoursewareThumbnail(Sample(320, 200))});
  content.Pages.push_back(CoursewarePageContent{long_name, 50, 400, 39, {}, {}});
  auto bytes = WriteCourseware(content);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;

  CoursewareFile file;
  auto pages = file.LoadFromStream(*bytes);
  ASSERT_TRUE(pages.ok()) << pages.error().message;
  ASSERT_EQ(*pages, 2);
  EXPECT_GE(file.FormatVersion(), kMinCoursewareVersion);
  EXPECT_EQ(FixedGbkFieldToUtf8(&file.Header[kCoursewareTitleAt], kCoursewareTitleBytes),
            "书法入门");

  CoursewarePage& first = file.Pages[0];
  EXPECT_EQ(first.PageNameUtf8(), "第一页 永");
  EXPECT_EQ(first.PageWidth(), 320);
  EXPECT_EQ(first.PageHeight(), 200);
  EXPECT_EQ(first.PageColorIndex(), 13);
  ASSERT_TRUE(first.ParsePage().ok());
  EXPECT_EQ(first.CommandBlock, commands.Bytes());
  EXPECT_EQ(*ImageExtensionForStream(first.ThumbnailBlock), ".jpeg");
  EXPECT_EQ(first.ThumbnailBlock, content.Pages[0].Thumbnail);

  // A name longer than the field is cut at a character boundary: each
  // Chinese character is two bytes of GBK, so 25 of them fit.
  CoursewarePage& second = file.Pages[1];
  const std::string cut = second.PageNameUtf8();
  EXPECT_EQ(Utf8ToGbk(cut).size(), 50u);
  EXPECT_EQ(long_name.rfind(cut, 0), 0u);
  ASSERT_TRUE(second.ParsePage().ok());
  EXPECT_TRUE(second.ThumbnailBlock.empty());
  EXPECT_TRUE(second.CommandBlock.empty());

  // Importing the first page builds its canvas and draws its line.
  CanvasModel canvas;
  auto imported = ImportCoursewarePage(first, canvas);
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(imported->Name, "第一页 永");
  EXPECT_EQ(canvas.Width(), 320);
  EXPECT_EQ(canvas.CanvasColor(), PaletteColors[13]);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(25, 10), ToColor32(PaletteColors[13]));

  CoursewareContent too_many;
  too_many.Pages.resize(256);
  EXPECT_EQ(WriteCourseware(too_many).error().kind, ErrorKind::TooLarge);
  CoursewareContent too_big;
  too_big.Pages.push_back(CoursewarePageContent{"x", 20000, 10, 0, {}, {}});
  EXPECT_FALSE(WriteCourseware(too_big).ok());
}

TEST(CoursewareWriterTest, ThumbnailFitsTheDialogsSquare) {
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{100, 600}, std::pair{60, 40}}) {
    auto jpeg = MakeCoursewareThumbnail(Sample(w, h));
    ASSERT_TRUE(jpeg.ok());
    // The JPEG's size from its start-of-frame marker.
    const auto& b = *jpeg;
    size_t at = 2;
    int jw = 0, jh = 0;
    while (at + 9 < b.size()) {
      const uint8_t marker = b[at + 1];
      const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
      if (marker == 0xC0 || marker == 0xC2) {
        jh = b[at + 5] << 8 | b[at + 6];
        jw = b[at + 7] << 8 | b[at + 8];
        break;
      }
      at += 2 + length;
    }
    EXPECT_LE(std::max(jw, jh), kCoursewareThumbnailSide) << w << "x" << h;
    EXPECT_EQ(std::max(jw, jh), std::min(kCoursewareThumbnailSide, std::max(w, h)));
  }
}

TEST(DrawCommandWriterTest, EveryCommandReplaysAsWritten) {
  const Color32 blue = ToColor32(PaletteColors[13]);
  const Color32 red = ToColor32(PaletteColors[16]);
  DrawCommandWriter w;
  w.MoveTo(Point{5, 5});
  w.LineTo(Point{5, 30}, 1, 13);  // thin vertical
  w.StraightLine(Point{20, 40}, Point{80, 40}, 3, 16, LineStyle::Solid);
  w.Rectangle(Point{60, 5}, Point{90, 25}, 1, 13, ShapeFill::Filled);
  w.Ellipse(Point{10, 50}, Point{40, 80}, 1, 16, ShapeFill::Outline);
  w.Rectangle(Point{100, 60}, Point{110, 70}, 1, 13, ShapeFill::Filled);
  w.MoveArea(Rect{100, 60, 110, 70}, Rect{100, 80, 110, 90});  // moved 20 down
  w.EraseSquare(Point{60, 5});                                 // 24 x 24 off the rectangle
  w.StraightLine(Point{0, 99}, Point{120, 99}, 1, 0, LineStyle::Solid);
  w.ClearArea(Point{119, 100}, Point{50, 95});  // corners in any order
  const Bitmap32 d = Replayed(w.Bytes(), 120, 110);
  const struct {
    int x, y;
    Color32 color;
  } expected[] = {
      {5, 15, blue},
      {50, 40, red},
      {50, 41, red},
      {88, 20, blue},
      {75, 15, 0},  // erased corner of the rectangle
      {10, 65, red},
      {25, 65, 0},  // an outline, not filled
      {105, 65, 0},
      {105, 85, blue},  // the moved piece
      {20, 99, ToColor32(PaletteColors[0])},
      {60, 99, 0},  // part of the rule cleared
  };
  for (const auto& e : expected) EXPECT_EQ(d.PixelAt(e.x, e.y), e.color) << e.x << "," << e.y;

  // Coordinates beyond 16 bits are clamped, never wrapped round.
  DrawCommandWriter far;
  far.MoveTo(Point{70000, -70000});
  EXPECT_EQ(far.Bytes()[4], 0xFF);
  EXPECT_EQ(far.Bytes()[5], 0x7F);
  EXPECT_EQ(far.Bytes()[6], 0x00);
  EXPECT_EQ(far.Bytes()[7], 0x80);

  // Text: GBK lines with CR LF, the font's fields where the replay reads
  // them.
  DrawCommandWriter text;
  text.Text(Point{3, 4}, "永字\n八法", CommandFont{"AR PL UKai", 24, 0x0000FF, true, false, true});
  const auto& t = text.Bytes();
  ASSERT_EQ(t.size(), 4u + 1096);
  EXPECT_EQ(FixedGbkFieldToUtf8(&t[4 + 6], 1024), "永字\r\n八法");
  EXPECT_EQ(FixedGbkFieldToUtf8(&t[4 + 1033], 51), "AR PL UKai");
  EXPECT_EQ(t[4 + 1031], 1);  // bold
  EXPECT_EQ(t[4 + 1030], 0);  // italic
  EXPECT_EQ(t[4 + 1092], 24);
}

TEST(NearestPaletteIndexTest, TableColoursMapToThemselvesAndOthersNearby) {
  for (int i = 0; i < 40; ++i) {
    // The table has no duplicates, so each colour finds its own index.
    EXPECT_EQ(NearestPaletteIndex(PaletteColors[size_t(i)]), i);
  }
  EXPECT_EQ(NearestPaletteIndex(0x000000), 0);   // pure black: the table's black
  EXPECT_EQ(NearestPaletteIndex(0x0000F0), 16);  // almost red
  EXPECT_EQ(NearestPaletteIndex(RGBColor(250, 250, 250)), 39);
}

// ---------------------------------------------------------------------------
// A recording turned into commands redraws the work's ink closely.

InputPoint PenPoint(double t, int x, int y, float pressure) {
  InputPoint p;
  p.TimeMs = t;
  p.X = x;
  p.Y = y;
  p.Pressure = pressure;
  p.Source = PointerSource::Pen;
  p.Buttons = kButtonLeft;
  return p;
}

// Brush, small brush, pencil and fountain-pen strokes of a character-like
// shape, with pressure rising and falling along each.
StartingCanvas Canvas(int w, int h, ColorRef color) {
  StartingCanvas start;
  start.Width = w;
  start.Height = h;
  start.Color = color;
  return start;
}

Recording SyntheticWork() {
  Recording r(Canvas(300, 240, kWhite));
  const struct {
    RecordedTool tool;
    uint8_t pen_size;
    int x0, y0, x1, y1;
    float peak;
  } strokes[] = {
      {RecordedTool::MediumBrush, 1, 40, 60, 250, 70, 0.9f},     // a long horizontal
      {RecordedTool::MediumBrush, 1, 150, 20, 145, 220, 0.8f},   // a vertical
      {RecordedTool::SmallBrush, 1, 60, 200, 130, 120, 1.0f},    // a falling left
      {RecordedTool::MediumBrush, 1, 170, 130, 270, 215, 0.7f},  // a falling right
      {RecordedTool::Pencil, 3, 20, 20, 100, 30, 0.5f},
      {RecordedTool::FountainPen, 2, 200, 30, 280, 100, 1.0f},
  };
  double t = 0;
  for (const auto& s : strokes) {
    StrokeStep stroke;
    stroke.Settings.Tool = s.tool;
    stroke.Settings.PenSize = s.pen_size;
    stroke.Settings.Color = 0x000001;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
      const double f = double(i) / n;
      // A slight curve, so segments change direction.
      const int x = int(std::lround(s.x0 + (s.x1 - s.x0) * f + 8 * std::sin(f * 3.1)));
      const int y = int(std::lround(s.y0 + (s.y1 - s.y0) * f));
      const float pressure = s.peak * float(0.25 + 0.75 * std::sin(f * 3.14159));
      stroke.Points.push_back(PenPoint(t, x, y, pressure));
      t += 8;
    }
    stroke.Points.back().Buttons = 0;
    EXPECT_TRUE(r.Append(RecordedStep{stroke.Points[0].TimeMs, stroke}).ok());
    t += 300;
  }
  return r;
}

// The work's ink, drawn by the tools through the controller's one pointer
// door from the same points and pressures a pen sends.
Bitmap32 WorkInk(const Recording& recording) {
  CanvasModel canvas;
  EXPECT_TRUE(canvas.SetupCanvas(recording.Start().Width, recording.Start().Height, kWhite).ok());
  HeadlessHost host;
  ToolController tools(canvas, host.Hosts());
  for (const RecordedStep& step : recording.Steps()) {
    const StrokeStep& s = std::get<StrokeStep>(step.Content);
    tools.SelectTool(ToolChoiceFor(s.Settings.Tool));
    tools.State().CurrentColor = s.Settings.Color;
    tools.State().PenSize = uint8_t(s.Settings.PenSize);
    tools.HandlePointer(PointerPhase::Press, s.Points.front());
    // A pointer moves to where it lifts, then lifts: every point draws.
    for (size_t i = 1; i < s.Points.size(); ++i) {
      InputPoint held = s.Points[i];
      held.Buttons = kButtonLeft;
      tools.HandlePointer(PointerPhase::Move, held);
    }
    tools.HandlePointer(PointerPhase::Release, s.Points.back());
  }
  Bitmap32 out;
  out.Assign(canvas.DrawingLayer().Bitmap());
  return out;
}

// Ink pixels, grown by `radius` (a square neighbourhood).
std::vector<uint8_t> Grown(const std::vector<uint8_t>& mask, int w, int h, int radius) {
  std::vector<uint8_t> out(mask.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!mask[size_t(y) * w + x]) continue;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          const int gx = x + dx, gy = y + dy;
          if (gx >= 0 && gy >= 0 && gx < w && gy < h) out[size_t(gy) * w + gx] = 1;
        }
    }
  return out;
}

std::vector<uint8_t> InkMask(const Bitmap32& drawing, uint32_t min_alpha) {
  std::vector<uint8_t> mask(size_t(drawing.Width()) * drawing.Height());
  for (int y = 0; y < drawing.Height(); ++y)
    for (int x = 0; x < drawing.Width(); ++x)
      mask[size_t(y) * drawing.Width() + x] = (drawing.PixelAt(x, y) >> 24) >= min_alpha;
  return mask;
}

TEST(RecordingToCoursewareTest, ReplayedCommandsPutInkWhereTheWorkHadIt) {
  const Recording recording = SyntheticWork();
  const Bitmap32 work = WorkInk(recording);
  const std::vector<uint8_t> commands = CoursewareCommandsFromRecording(recording);
  const Bitmap32 replayed = Replayed(commands, work.Width(), work.Height());
  const int w = work.Width(), h = work.Height();

  // The work's ink: pixels at least half covered; its faint anti-aliased
  // rim counts as ink only for the second bound.
  const auto work_ink = InkMask(work, 128);
  const auto work_any = InkMask(work, 1);
  const auto replay_ink = InkMask(replayed, 1);
  const auto replay_near = Grown(replay_ink, w, h, 1);
  const auto work_near = Grown(work_any, w, h, 2);
  size_t ink = 0, covered = 0, stray = 0, replay_count = 0;
  for (size_t i = 0; i < work_ink.size(); ++i) {
    ink += work_ink[i];
    covered += work_ink[i] && replay_near[i];
    replay_count += replay_ink[i];
    stray += replay_ink[i] && !work_near[i];
  }
  ASSERT_GT(ink, 3000u);
  EXPECT_GE(double(covered) / ink, 0.9) << covered << " of " << ink;
  EXPECT_EQ(stray, 0u) << "of " << replay_count;
  // Black ink is the table's black.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (replay_ink[size_t(y) * w + x]) {
        ASSERT_EQ(replayed.PixelAt(x, y), ToColor32(0x000001));
      }
    }
  }
}

TEST(RecordingToCoursewareTest, StepsBecomeTheirCommands) {
  Recording r(Canvas(200, 120, 0xF0F0F0));
  StrokeStep dot;
  dot.Settings.Tool = RecordedTool::Pencil;
  dot.Settings.PenSize = 6;
  dot.Settings.Color = 0x0000FF;
  dot.Points = {PenPoint(0, 20, 20, 0.5f), PenPoint(5, 20, 20, 0.5f)};
  StrokeStep eraser;
  eraser.Settings.Tool = RecordedTool::Eraser;
  eraser.Points = {PenPoint(0, 100, 0, 0), PenPoint(1, 100, 0, 0), PenPoint(2, 0, 0, 0)};
  TextStep text;
  text.At = Point{10, 10};
  text.Lines = {"永"};
  for (auto step : std::vector<RecordedStep>{
           {0, dot},
           {10, LineStep{RecordedLineKind::Vertical, {150, 10}, {190, 100}, 0xFF0000, 2}},
           {20, ShapeStep{RecordedShapeKind::Circle, {30, 50}, {90, 110}, 1, 0x00FF00, 1}},
           {30, ColorFillStep{{5, 5}, 1, 0xFF}},
           {40, eraser},
           {50, text},
           {60, AreaClearStep{{0, 0}, {10, 10}}},
           {70, ClearStep{}},
       })
    ASSERT_TRUE(r.Append(std::move(step)).ok());
  const std::vector<uint8_t> commands = CoursewareCommandsFromRecording(r);
  std::vector<int> opcodes;
  for (size_t at = 0; at < commands.size();) {
    opcodes.push_back(commands[at]);
    at += 4 + size_t(CommandPayloadSize(commands[at]));
  }
  // Dot: move and a line to itself; vertical line; circle; (no fill);
  // eraser at its one move; text; area clear; clear.
  EXPECT_EQ(opcodes, (std::vector<int>{2, 0, 3, 6, 1, 17, 12, 12}));
  // The vertical line keeps its x; the dot is the pencil's size, in red.
  const size_t line_to = 10, straight = line_to + 14;  // records' starts
  EXPECT_EQ(commands[line_to + 4 + 6], 6);
  EXPECT_EQ(commands[line_to + 4 + 7], 16);
  EXPECT_EQ(commands[straight + 4 + 8] | commands[straight + 4 + 9] << 8, 150);

  // Widths a model cannot mean are kept to what a pen takes.
  const auto odd = CoursewareCommandsFromRecording(
      r, [](const StrokeStep& s) { return std::vector<float>(s.Points.size(), std::nanf("")); });
  EXPECT_EQ(odd[line_to + 4 + 6], 1);
  const auto huge = CoursewareCommandsFromRecording(
      r, [](const StrokeStep& s) { return std::vector<float>(s.Points.size(), 1e30f); });
  EXPECT_EQ(huge[line_to + 4 + 6], 255);

  auto page = CoursewarePageFromWork("作品", r, Sample(200, 120));
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page->Width, 200);
  EXPECT_EQ(page->ColorIndex, 39);  // near white
  EXPECT_EQ(page->Commands, commands);
  EXPECT_FALSE(page->Thumbnail.empty());
}

}  // namespace
}  // namespace morvelo
