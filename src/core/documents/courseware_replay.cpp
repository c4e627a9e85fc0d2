/*
 * Replays a courseware page's drawing-command stream onto a canvas. ReplayDrawCommands slices the
 * stream into records using CommandPayloadSize, copies each payload into a zero-filled Payload and
 * hands it to one Replayer, which dispatches on the opcode. The Replayer keeps the last pen point
 * across commands, so line commands continue from where the previous line or pen move ended.
 * Commands write into the drawing layer's bitmap and its device canvas, the floating layer and the
 * selection frame through a ReplayTarget. ImportCoursewarePage parses the page, plans and sets up
 * a canvas of the page's size and colour, then replays the page's command block onto it.
 */
#include "core/documents/courseware_replay.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "core/canvas/canvas_size.h"
#include "core/palettes/palette_colors.h"
#include "core/raster/canvas_utils.h"
#include "core/raster/device_canvas.h"
#include "core/raster/text_rasterizer.h"
#include "core/system/encoding.h"

namespace morvelo {
namespace {

// The largest font a replayed text may ask for; courseware fonts are a few
// dozen points, and a damaged size must not make the rasteriser allocate
// gigabytes.
constexpr int kMaxReplayFontPoints = 1000;

// Sized to the largest payload (opcode 17, 1096 bytes) so every command fits; the accessors read
// little-endian values and do no bounds checks, so offsets must stay within it.
struct Payload {
  std::array<uint8_t, 1096> bytes{};
  int16_t I16(size_t at) const { return int16_t(bytes[at] | bytes[at + 1] << 8); }
  uint16_t U16(size_t at) const { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
  int32_t I32(size_t at) const {
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                   uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
  }
  uint8_t U8(size_t at) const { return bytes[at]; }
};

// Colour-table lookup with the index clamped: 200 uses entry 39.
ColorRef TableColor(uint8_t index) { return PaletteColor(std::min<int>(index, 39)); }
// A colour value of 0 becomes 1; every other value passes through.
ColorRef NonZero(ColorRef color) { return color == 0 ? 1 : color; }

// Hard lines of a text as a string list splits them: CR LF, LF or CR; no
// empty line after a final break.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Example: "a\r\nb\n\nc\r" gives "a", "b", "" and "c"; the final CR ends "c" without adding an
  // empty line.
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // A CR followed by LF is consumed as one break; a lone CR or LF as one.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Whether a shape or line within `box` (corners in any order), drawn with a
// pen `pen_width` wide, can touch the bitmap at all. Shapes far outside it
// (coordinates reach ±32767) are skipped: they would draw nothing but cost
// seconds to build.
bool CanTouch(const Bitmap32& bitmap, Rect box, int pen_width) {
  // The margin covers half the pen plus two pixels: with a pen 10 wide it is 7, so a box whose
  // right edge is -7 is still drawn and one at -8 is skipped.
  const Rect r = NormalizeRect(box);
  const int margin = pen_width / 2 + 2;
  return r.Right + margin >= 0 && r.Bottom + margin >= 0 && r.Left - margin < bitmap.Width() &&
         r.Top - margin < bitmap.Height();
}

class Replayer {
 public:
  explicit Replayer(const ReplayTarget& target)
      : m_target(target), m_drawing(*target.Drawing), m_canvas(target.Drawing->Canvas()) {}

  // Opcodes with a payload size but no case here (8 to 11, 14, 16, 19, 20) fall to default and
  // change nothing.
  void Run(uint8_t opcode, const Payload& p) {
    switch (opcode) {
      case 0:
      case 4:
        Line(opcode, p);
        break;
      case 1: {
        const int x = p.I16(0), y = p.I16(2);
        // Opcode 1 fills a 24 by 24 block at (x, y) with the outer colour.
        m_drawing.FillBlock(Rect{x, y, x + 24, y + 24}, m_drawing.OuterColor());
        break;
      }
      case 2:
        m_last = Point{p.I16(0), p.I16(2)};
        m_drawing.PenMoveTo(m_last.X, m_last.Y);
        break;
      case 3:
        StraightLine(p);
        break;
      case 5:
      case 6:
        Shape(opcode, p);
        break;
      case 12:
        RegionCommand(p);
        break;
      case 17:
        Text(p);
        break;
      case 18:
        Floating(p);
        break;
      default:
        break;
    }
  }

 private:
  // Opcodes 0 and 4 draw from the last pen point to (x, y) with width byte 6 and colour byte 7;
  // opcode 0 is opaque and also sets the canvas pen colour, opcode 4 draws at alpha 100 of 255 and
  // leaves the pen alone.
  void Line(uint8_t opcode, const Payload& p) {
    const Point to{p.I16(0), p.I16(2)};
    const ColorRef color = TableColor(p.U8(7));
    if (opcode == 0) {
      m_drawing.SetStrokeColor(ToColor32(color));
      m_canvas.Pen().SetColor(color);
    } else {
      m_drawing.SetStrokeColor((ToColor32(color) & 0x00FFFFFFu) | (100u << 24));
    }
    DrawCanvasLine(m_drawing, m_last, to, p.U8(6));
    m_last = to;
  }

  // Pen mode, colour and width are set before the visibility test, so they carry over to later
  // commands even when this line is skipped. Payload byte 0 of 0 selects a dashed line.
  void StraightLine(const Payload& p) {
    const ColorRef color = NonZero(TableColor(p.U8(2)));
    const int width = p.U8(1);
    m_canvas.Pen().SetMode(PenMode::Copy);
    m_canvas.Pen().SetColor(color);
    m_canvas.Pen().SetWidth(width);
    if (!CanTouch(m_drawing, Rect{p.I16(4), p.I16(6), p.I16(8), p.I16(10)}, width)) return;
    const bool dashed = p.U8(0) == 0;
    if (dashed) m_canvas.Pen().UseGeometricPen(CreateDashPen(width, color));
    m_canvas.MoveTo(p.I16(4), p.I16(6));
    m_canvas.LineTo(p.I16(8), p.I16(10));
    if (dashed) {
      // The dashed pen lives for this one line; the canvas pen is rebuilt.
      m_canvas.Pen().SetStyle(PenStyle::Solid);
      m_canvas.Pen().SetColor(color);
      m_canvas.Pen().SetWidth(width);
    }
  }

  // Byte 0 chooses a filled or outline-only shape, byte 1 the pen width, byte 2 the colour index;
  // opcode 5 draws a rectangle, 6 an ellipse. The move to the first corner happens even when the
  // shape is skipped.
  void Shape(uint8_t opcode, const Payload& p) {
    const ColorRef color = NonZero(TableColor(p.U8(2)));
    m_canvas.Pen().SetMode(PenMode::Copy);
    m_canvas.Pen().SetWidth(p.U8(1));
    m_canvas.Pen().SetColor(color);
    m_canvas.Brush().SetColor(color);
    m_canvas.Brush().SetStyle(p.U8(0) != 0 ? BrushStyle::Solid : BrushStyle::Clear);
    const int x1 = p.I16(4), y1 = p.I16(6), x2 = p.I16(8), y2 = p.I16(10);
    m_canvas.MoveTo(x1, y1);
    if (!CanTouch(m_drawing, Rect{x1, y1, x2, y2}, p.U8(1))) return;
    if (opcode == 5)
      m_canvas.Rectangle(x1, y1, x2, y2);
    else
      m_canvas.Ellipse(x1, y1, x2, y2);
  }

  // Sub-command byte 10: 0 clears the whole drawing to the outer colour, 1 clears one rectangle
  // and resets the selection frame, 2 stores a selection frame.
  void RegionCommand(const Payload& p) {
    const int x = p.I16(0), y = p.I16(2), a = p.U16(6), b = p.U16(8);
    switch (p.U8(10)) {
      case 0:
        m_drawing.FillBlock(m_drawing.BoundsRect(), m_drawing.OuterColor());
        break;
      case 1:
        m_drawing.FillBlock(NormalizeRect(Rect{x, y, a, b}), m_drawing.OuterColor());
        *m_target.Selection = ReplaySelection{};
        break;
      case 2:
        *m_target.Selection = ReplaySelection{Rect{a, b, a + (x - a), b + (y - b)}, false};
        break;
      default:
        break;
    }
  }

  // Font sizes outside -1000..1000 points drop the whole command. The font's name, colour,
  // charset, size and style flags come from fixed offsets after the 1024-byte GBK text at 6. Each
  // hard line is written at the same x, each one its own line height below the previous.
  void Text(const Payload& p) {
    const int size = p.I32(1092);
    if (size > kMaxReplayFontPoints || size < -kMaxReplayFontPoints) return;
    Font font;
    font.Name = FixedGbkFieldToUtf8(&p.bytes[1033], 51);
    font.Color = p.I32(1088);
    font.Charset = p.U8(1084);
    font.Size = size;
    font.Italic = p.U8(1030) == 1;
    font.Bold = p.U8(1031) == 1;
    font.Underline = p.U8(1032) == 1;
    m_drawing.SetTextFont(font);
    const std::string text = FixedGbkFieldToUtf8(&p.bytes[6], 1024);
    int y = p.I16(2);
    const int x = p.I16(0);
    for (const std::string& line : SplitLines(text)) {
      m_drawing.WriteText(x, y, line);
      y += m_drawing.TextLineHeight(line);
    }
  }

  // Sub-command byte 18: 0 lifts the rectangle into the floating layer and clears it in the
  // drawing, 1 only moves the floating layer, 2 puts the floating bitmap back into the rectangle
  // and hides the layer.
  void Floating(const Payload& p) {
    const Rect rect{p.I32(2), p.I32(6), p.I32(10), p.I32(14)};
    BitmapLayer& layer = *m_target.Floating;
    Bitmap32& floating = layer.Bitmap();
    const FloatRect placement{double(rect.Left), double(rect.Top), double(rect.Right),
                              double(rect.Bottom)};
    switch (p.U8(18)) {
      case 0: {
        // 64-bit differences cannot overflow even for extreme coordinates such as Left -2^31 and
        // Right 2^31-1; a negative width or height becomes 0.
        const int64_t w = int64_t(rect.Right) - rect.Left;
        const int64_t h = int64_t(rect.Bottom) - rect.Top;
        // A piece is lifted out of the drawing: one larger than any canvas
        // can only come from a damaged file.
        if (w > kMaxCanvasSide || h > kMaxCanvasSide) return;
        floating.SetDimensions(int(std::max<int64_t>(w, 0)), int(std::max<int64_t>(h, 0)));
        floating.SetDrawMode(DrawMode::Transparent);
        floating.SetOuterColor(floating.Empty() ? 0 : floating.PixelAt(0, 0));
        layer.SetScaleWithView(true);
        layer.SetPlacement(placement);
        layer.SetShown(true);
        layer.RaiseToTop();
        (void)m_drawing.TransferTo(&floating, floating.BoundsRect(), rect);
        m_drawing.FillBlock(rect, m_drawing.OuterColor());
        break;
      }
      case 1:
        layer.SetPlacement(placement);
        break;
      case 2:
        (void)floating.TransferTo(&m_drawing, rect, floating.BoundsRect());
        layer.SetShown(false);
        layer.LowerToBottom();
        break;
      default:
        break;
    }
  }

  const ReplayTarget& m_target;
  Bitmap32& m_drawing;
  DeviceCanvas& m_canvas;
  Point m_last{0, 0};
};

}  // namespace

// The pointers lead into `canvas` and `selection`, so the target is usable only while both live.
ReplayTarget ReplayTargetOf(CanvasModel& canvas, ReplaySelection& selection) {
  return ReplayTarget{&canvas.DrawingLayer().Bitmap(), &canvas.FloatingLayer(), &selection};
}

// Opcodes not listed have a 0-byte payload, so their record is the 4-byte opcode alone.
int CommandPayloadSize(uint8_t opcode) {
  switch (opcode) {
    case 0:
      return 10;
    case 1:
      return 8;
    case 2:
      return 6;
    case 3:
      return 14;
    case 4:
      return 10;
    case 5:
      return 14;
    case 6:
      return 14;
    case 8:
      return 10;
    case 9:
      return 20;
    case 10:
      return 2;
    case 11:
      return 20;
    case 12:
      return 12;
    case 14:
      return 14;
    case 16:
      return 256;
    case 17:
      return 1096;
    case 18:
      return 20;
    case 19:
      return 12;
    case 20:
      return 72;
    default:
      return 0;
  }
}

void ReplayDrawCommands(std::span<const uint8_t> commands, const ReplayTarget& target) {
  Replayer replayer(target);
  size_t position = 0;
  Payload payload;
  while (position < commands.size()) {
    const uint8_t opcode = commands[position];
    // The opcode takes 4 bytes; capping at the end keeps position from passing commands.size().
    position = std::min(commands.size(), position + 4);
    const size_t size = size_t(CommandPayloadSize(opcode));
    // Example: 6 bytes left after an opcode 3 (payload 14) copies 2 bytes and leaves the other 12
    // as zeros from the fill.
    const size_t available = std::min(size, commands.size() - position);
    payload.bytes.fill(0);
    std::copy_n(commands.begin() + position, available, payload.bytes.begin());
    position += available;
    // Each pass moves position forward by at least one byte, so the loop ends for any input.
    try {
      replayer.Run(opcode, payload);
    } catch (const std::exception&) {
      // A command that fails (out of memory) is skipped; the replay goes on.
    }
  }
}

Result<ImportedPage> ImportCoursewarePage(CoursewarePage& page, CanvasModel& canvas) {
  // Always reparses the page, so its blocks reflect PageData now.
  auto parsed = page.ParsePage();
  MORVELO_TRY(parsed);
  ImportedPage imported;
  std::string name = page.PageNameUtf8();
  const auto first = name.find_first_not_of(" \t\r\n");
  const auto last = name.find_last_not_of(" \t\r\n");
  // Trims spaces, tabs, CR and LF from both ends; an all-whitespace title becomes empty.
  imported.Name = first == std::string::npos ? "" : name.substr(first, last - first + 1);

  // The canvas, stele and grid colours all use the page's table colour, and the background is
  // plain.
  const ColorRef color = TableColor(page.PageColorIndex());
  WorkFileHeader& h = imported.Header;
  h.CanvasWidth = page.PageWidth();
  h.CanvasHeight = page.PageHeight();
  h.CanvasColor = color;
  h.SteleColor = color;
  h.GridColor = color;
  h.NoResave = 0;
  h.BackgroundMode = kBackgroundPlain;
  h.SetWorkNameUtf8(imported.Name);
  h.FormatMark = 0;

  // Planning can refuse an absurd page size before the canvas is touched; only a successful plan
  // reaches SetupCanvas.
  auto plan = PlanCanvas(h);
  MORVELO_TRY(plan);
  imported.Plan = *plan;
  MORVELO_TRY(canvas.SetupCanvas(plan->Width, plan->Height, color));
  ReplayDrawCommands(page.CommandBlock, ReplayTargetOf(canvas, imported.Selection));
  return imported;
}

}  // namespace morvelo
