#include "core/drawing/tool_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/drawing/text_lines.h"
#include "core/palettes/fill_styles.h"
#include "core/raster/bitmap32.h"
#include "core/raster/device_canvas.h"
#include "core/raster/text_rasterizer.h"
#include "core/system/setting_keys.h"
#include "core/system/system_colors.h"

namespace morvelo {

namespace {

constexpr char kClearScreenQuestion[] = "确定要清屏吗？";
constexpr char kDriverMissingQuestion[] =
    "毛笔驱动程序载入失败，请确认系统是否安装Vornel手绘板专用驱动程序。\n\n "
    "(注：毛笔字的书写需要配合Vornel专用手绘板)\n\n您是否下载?";
constexpr char kTabletOpenFailed[] =
    "毛笔字驱动程序载入失败！\n\na.请确认系统是否安装Vornel手绘板专用驱动程序？\r\rb."
    "确认Vornel手绘板是否连接在电脑上？";

constexpr int kEraserSquare = 20;
constexpr int kWheelStep = 25;
constexpr int kTextPointSize = 11;

// The rectangle between two corners of a drag, in any order.
Rect Corners(Point a, Point b) { return NormalizeRect(Rect{a.X, a.Y, b.X, b.Y}); }

// Pointer positions may lie far outside the canvas while the view holds the
// mouse; kept inside +-32767 they stay valid 16.16 fixed-point values.
Fixed ToFixedClamped(int v) { return std::clamp(v, -32767, 32767) * kFixedOne; }
float ClampedCoordinate(float v) { return std::clamp(v, -32767.0f, 32767.0f); }

bool AllBlank(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), IsBlankText);
}

}  // namespace

ToolController::ToolController(CanvasModel& canvas, DrawingHost& host, TabletDevice* tablet_or_null,
                               LibraryShapeRenderer* shapes_or_null)
    : m_canvas(canvas), m_host(host), m_tablet(tablet_or_null), m_shapes(shapes_or_null) {
  m_stroke_line.SetEndStyle(LineEndStyle::Round);
}

void ToolController::SetCursor(CanvasCursor cursor) {
  m_cursor = cursor;
  m_host.SetCanvasCursor(cursor);
}

// ---------------------------------------------------------------------------
// Tool switching

void ToolController::CommitPending() {
  m_down_attached = m_move_attached = m_up_attached = true;
  if (m_canvas.HasCanvas() && m_canvas.FloatingLayer().Shown()) StampFloatingPiece();
  if (m_state.Tool == ToolKind::Text) CommitText();
}

void ToolController::StampFloatingPiece() {
  BitmapLayer& floating = m_canvas.FloatingLayer();
  Bitmap32& piece = floating.Bitmap();
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  // DrawMode::Transparent keyed on 0x00000000: empty pixels of the piece leave the
  // ink under its new place alone; another placement size stretches it.
  (void)piece.TransferTo(&drawing, RoundRect(floating.Placement()), piece.BoundsRect());
  floating.SetShown(false);
  floating.LowerToBottom();
  m_selected_box = Rect{};
  m_host.HideSelectionBox();
  m_canvas.SetSelection(nullptr);
  m_canvas.DrawingLayer().RaiseToTop();
  SelectTool(ToolChoice::Pointer);
}

void ToolController::SelectBrushPen(int kind) {
  const bool fountain = kind == 1000;
  SetCursor(fountain ? CanvasCursor::FountainPen : CanvasCursor::BrushPen);
  m_state.Tool = ToolKind::Pen;
  m_state.PenSize = fountain ? 2 : 1;
  m_state.PressureDivisor =
      fountain ? kDivisorFountainPen : (kind == 100 ? kDivisorBrushMedium : kDivisorBrushSmall);
  m_host.StoreSetting(setting_keys::kPenSize, fountain ? "2" : "1");
  EnableTablet(true);
}

void ToolController::SelectTool(ToolChoice tool) {
  if (tool == ToolChoice::Pointer) {
    m_state.Tool = ToolKind::Pointer;
    SetCursor(CanvasCursor::Default);
    m_host.FocusCanvas();
    return;
  }
  CommitPending();
  // The pencil family and the airbrush draw from the mouse alone: the tablet
  // only adds the pencil's pressure width.
  auto pencil_like = [this](ToolKind kind) {
    m_state.Tool = kind;
    m_state.PressureDivisor = kDivisorPencil;
    m_state.PressureWidth = 0;
    SetCursor(CanvasCursor::Pen);
    EnableTablet(false);
  };
  auto line = [this](uint8_t variant) {
    m_state.Tool = ToolKind::Line;
    m_state.ToolVariant = variant;
    SetCursor(CanvasCursor::Cross);
  };
  switch (tool) {
    case ToolChoice::Pointer:
      break;
    case ToolChoice::MediumBrush:
      SelectBrushPen(100);
      m_state.BrushKind = kBrushKindMedium;
      break;
    case ToolChoice::SmallBrush:
      SelectBrushPen(200);
      m_state.BrushKind = kBrushKindSmall;
      break;
    case ToolChoice::FountainPen:
      SelectBrushPen(1000);
      m_state.BrushKind = kBrushKindFountainPen;
      break;
    case ToolChoice::Pencil:
      pencil_like(ToolKind::Pen);
      m_state.BrushKind = kBrushKindPencil;
      break;
    case ToolChoice::Airbrush:
      pencil_like(ToolKind::Airbrush);
      break;
    case ToolChoice::Eraser:
      SetCursor(CanvasCursor::Eraser);
      m_state.Tool = ToolKind::Eraser;
      m_state.EraserSize = kEraserSquare;
      break;
    case ToolChoice::AreaClear:
      m_state.Tool = ToolKind::Eraser;
      SetCursor(CanvasCursor::Eraser);
      m_state.EraserSize = 0;
      break;
    case ToolChoice::AreaMove:
      m_state.Tool = ToolKind::AreaMove;
      SetCursor(CanvasCursor::Cross);
      m_canvas.ClearOverlay();
      break;
    case ToolChoice::ColorFill:
      m_state.Tool = ToolKind::ColorFill;
      SetCursor(CanvasCursor::ColorFill);
      break;
    case ToolChoice::DashedLine:
      line(kLineDashed);
      break;
    case ToolChoice::StraightLine:
      line(kLineFree);
      break;
    case ToolChoice::VerticalLine:
      line(kLineVertical);
      break;
    case ToolChoice::HorizontalLine:
      line(kLineHorizontal);
      break;
    case ToolChoice::Rectangle:
      m_state.Tool = ToolKind::Rectangle;
      SetCursor(CanvasCursor::Cross);
      break;
    case ToolChoice::Circle:
      m_state.Tool = ToolKind::Circle;
      SetCursor(CanvasCursor::Cross);
      break;
    case ToolChoice::Text:
      m_state.Tool = ToolKind::Text;
      m_state.ToolVariant = 0;
      SetCursor(CanvasCursor::TextBeam);
      break;
  }
}

void ToolController::ClearCanvas() {
  CommitPending();
  if (m_host.AskYesNo(kClearScreenQuestion, MessageIcon::Question)) m_canvas.ClearDrawing();
}

void ToolController::SelectLibraryShape(uint8_t kind, CanvasCursor cursor) {
  CommitPending();
  m_state.ShapeKind = kind;
  m_state.Tool = ToolKind::LibraryShape;
  SetCursor(cursor);
}

void ToolController::ConfirmText() {
  CommitPending();
  SelectTool(ToolChoice::Pointer);
}

void ToolController::CancelText() {
  m_host.HideTextPanel();
  SelectTool(ToolChoice::Pointer);
}

void ToolController::SetPenSize(uint8_t pen_size) {
  m_state.PenSize = pen_size;
  m_state.Tool = ToolKind::Pen;
  m_state.PressureDivisor = kDivisorPencil;
  m_state.PressureWidth = 0;
  SetCursor(CanvasCursor::Pen);
  m_host.StoreSetting(setting_keys::kPenSize, std::to_string(pen_size));
  EnableTablet(false);
}

void ToolController::SetColorIndex(uint8_t color_index) {
  // Senders run CommitPending themselves. An index outside the table reads
  // white rather than memory beyond it.
  m_state.ColorIndex = color_index;
  m_state.CurrentColor = PaletteColor(color_index);
  if (m_state.Tool == ToolKind::Pointer) SelectTool(ToolChoice::Pencil);
  m_host.StoreSetting(setting_keys::kCurrentColor, std::to_string(m_state.CurrentColor));
  m_host.StoreSetting(setting_keys::kColorIndex, std::to_string(color_index));
  m_host.ColorSamplesChanged(m_state.CurrentColor);
}

// ---------------------------------------------------------------------------
// Keys, wheel, double click

void ToolController::HandleShortcutKey(char32_t ch) {
  // The window sees keys before the focused control. Letting a shortcut act
  // while the text panel (or any edit field) is being typed into would switch
  // tools and commit half-typed text at every "e", "g", "m", "q" or digit, so
  // shortcuts only act while no text input has the focus.
  if (m_host.TextInputHasFocus()) return;
  if (ch >= U'1' && ch <= U'8') {
    const uint8_t size = uint8_t(ch - U'0');
    m_state.PenSize = size;
    SetPenSize(size);
    m_host.PenSizeGlyphChanged(size);
  } else if (ch == U'e') {
    SelectTool(ToolChoice::Eraser);
  } else if (ch == U'q') {
    SelectTool(ToolChoice::Pencil);
  } else if (ch == U'm') {
    SelectTool(ToolChoice::MediumBrush);
  }
  if (ch == U'g') SelectTool(ToolChoice::FountainPen);
}

void ToolController::ScrollCanvasUp() { m_host.ScrollCanvasBy(-kWheelStep); }
void ToolController::ScrollCanvasDown() { m_host.ScrollCanvasBy(kWheelStep); }
void ToolController::ScrollCanvasByWheel(int delta) {
  m_host.ScrollCanvasLines(delta < 0 ? 1 : -1);
}

void ToolController::HandleDoubleClick() {
  if (m_canvas.HasCanvas() && m_canvas.FloatingLayer().Shown()) CommitPending();
}

// ---------------------------------------------------------------------------
// The canvas handlers

void ToolController::ViewPointerDown(MouseButton button, int x, int y) {
  if (m_down_attached) PointerDown(button, x, y);
}
void ToolController::ViewPointerMove(int x, int y) {
  if (m_move_attached) PointerMove(x, y);
}
void ToolController::ViewPointerUp(MouseButton button, int x, int y) {
  if (m_up_attached) PointerUp(button, x, y);
}

void ToolController::PointerDown(MouseButton button, int x, int y) {
  m_state.StartPoint = m_state.CurrentPoint = Point{x, y};
  if (button != MouseButton::Left || !m_canvas.HasCanvas()) return;
  m_state.Dragging = true;
  m_state.PressureWidth = 0;
  // Pure black never draws: XOR of 0 onto the preview would leave nothing.
  if (m_state.CurrentColor == 0) m_state.CurrentColor = 1;
  DeviceCanvas& preview = m_canvas.PreviewLayer().Bitmap().Canvas();
  preview.Pen().SetMode(PenMode::Xor);
  preview.Pen().SetStyle(PenStyle::Solid);
  preview.Brush().SetColor(m_state.CurrentColor);
  preview.Pen().SetColor(m_state.CurrentColor);
  preview.Pen().SetWidth(m_state.PenSize);
  try {
    switch (m_state.Tool) {
      case ToolKind::Text:
        PressText(x, y);
        break;
      case ToolKind::LibraryShape:
        m_shape_bounds = Rect{x, y, x, y};
        break;
      case ToolKind::ColorFill:
        PressColorFill(x, y);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    // A failed press draws nothing; the drag still runs.
  }
}

void ToolController::PointerMove(int x, int y) {
  m_host.ShowPointerPosition(x, y);
  if (!m_canvas.HasCanvas() || !m_state.Dragging) return;
  try {
    m_canvas.DrawingLayer().RaiseToTop();
    DeviceCanvas& dc = m_canvas.DrawingLayer().Bitmap().Canvas();
    dc.Brush().SetColor(m_state.CurrentColor);
    dc.Pen().SetColor(m_state.CurrentColor);
    switch (m_state.Tool) {
      case ToolKind::Pen:
        MovePenFamily(x, y);
        break;
      case ToolKind::Airbrush:
        MoveAirbrush(x, y);
        break;
      case ToolKind::Line:
        MoveLine(x, y);
        break;
      case ToolKind::Rectangle:
      case ToolKind::Circle:
        MoveShape(x, y);
        break;
      case ToolKind::LibraryShape:
        MoveLibraryShape(x, y);
        break;
      case ToolKind::Eraser:
        if (m_state.EraserSize != 0)
          MoveEraser(x, y);
        else
          MoveAreaClear(x, y);
        break;
      case ToolKind::AreaMove:
        MoveAreaMove(x, y);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    // The move is simply not drawn.
  }
}

void ToolController::PointerUp(MouseButton /*button*/, int /*x*/, int /*y*/) {
  if (!m_canvas.HasCanvas()) {
    m_state.Dragging = false;
    return;
  }
  try {
    if (m_state.Tool == ToolKind::Eraser && m_state.EraserSize == 0) {
      ReleaseAreaClear();
    } else if (m_state.Tool == ToolKind::AreaMove) {
      ReleaseAreaMove();
    } else if (m_state.Tool == ToolKind::Line || m_state.Tool == ToolKind::Rectangle ||
               m_state.Tool == ToolKind::Circle) {
      CommitPreview();
    }
    if (m_state.Tool == ToolKind::LibraryShape) ReleaseLibraryShape();
  } catch (const std::exception&) {
  }
  m_state.Dragging = false;
}

// ---------------------------------------------------------------------------
// Freehand strokes

void ToolController::MovePenFamily(int x, int y) {
  m_state.CurrentPoint = Point{x, y};
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  const Color32 ink = ToColor32(m_state.CurrentColor);
  if (m_state.PressureDivisor == kDivisorFountainPen || m_state.PressureDivisor == kDivisorPencil) {
    DrawStraightLine(m_state.StartPoint, m_state.CurrentPoint, drawing, ink,
                     float(int(m_state.PenSize) + int(m_state.PressureWidth)));
  } else {
    DrawBrushSegment(x, y, drawing, ink);
  }
  m_state.StartPoint = Point{x, y};
}

void ToolController::DrawStraightLine(Point from, Point to, Bitmap32& bitmap, Color32 color,
                                      float width) {
  m_stroke_line.SetArrowStyle(ArrowEnd::Start, 0);
  m_stroke_line.SetArrowStyle(ArrowEnd::End, 0);
  const FixedPoint points[] = {FixedPoint{ToFixedClamped(from.X), ToFixedClamped(from.Y)},
                               FixedPoint{ToFixedClamped(to.X), ToFixedClamped(to.Y)}};
  m_stroke_line.SetLinePoints(points);
  m_stroke_line.DrawWideLine(&bitmap, color, width, 0);
  // Thin strokes get a hard one-pixel core so they never look broken.
  if (width <= 2.0f) bitmap.PlotLine(from.X, from.Y, to.X, to.Y, color);
}

void ToolController::DrawBrushSegment(int x, int y, Bitmap32& bitmap, Color32 color) {
  float x0 = m_state.LastX, y0 = m_state.LastY;
  const float w0 = m_state.LastWidth;
  const float dx = (float(x) - x0) / 5.0f, dy = (float(y) - y0) / 5.0f;
  const float divisor = float(m_state.PressureDivisor);
  const float w1 = float(m_state.Packet.NormalPressure) / divisor;
  const float dw = (w1 - w0) / 5.0f;
  const Color32 shadow = ToColor32(m_state.CurrentColor);
  bitmap.BeginChanges();
  for (int i = 0; i < 5; ++i) {
    bitmap.BeginChanges();
    const FixedPoint points[] = {
        MakeFixedPoint(ClampedCoordinate(x0), ClampedCoordinate(y0)),
        MakeFixedPoint(ClampedCoordinate(x0 + dx), ClampedCoordinate(y0 + dy))};
    m_stroke_line.SetLinePoints(points);
    m_stroke_line.DrawWideLine(&bitmap, color, w0 + float(i) * dw, 0);
    if (m_host.ShadowChecked()) {
      for (int k = 0; k < 2; ++k) {
        const auto outline = m_stroke_line.WideLineOutline(2.0f);
        DrawOutlineShadow(bitmap, outline, 5, 5, 0, shadow, true, false);
      }
    }
    x0 += dx;
    y0 += dy;
    bitmap.EndChanges();
  }
  // The wide lines and the shadow outlines report the rectangles they touch;
  // the closing EndChanges hands their union to the view, so a segment costs
  // its own area to recompose, not the whole canvas.
  bitmap.EndChanges();
  m_state.LastX = x0;
  m_state.LastY = y0;
  m_state.LastWidth = float(m_state.Packet.NormalPressure) / divisor;
}

void ToolController::MoveAirbrush(int x, int y) {
  m_state.CurrentPoint = Point{x, y};
  SprayDots(Point{x, y}, 10, m_state.CurrentColor, m_canvas.DrawingLayer().Bitmap());
  m_state.StartPoint = Point{x, y};
}

void ToolController::FixSpraySeed(uint32_t seed) {
  m_random.Seed(seed);
  m_fixed_seed = true;
}

void ToolController::SprayDots(Point centre, int count, ColorRef color, Bitmap32& bitmap) {
  if (!m_fixed_seed) m_random.Seed(ClockSeed());
  DeviceCanvas& dc = bitmap.Canvas();
  for (const Point& d : SprayOffsets(count, m_random))
    dc.SetPixel(centre.X + d.X, centre.Y + d.Y, color);
}

// ---------------------------------------------------------------------------
// Lines, rectangles and circles: XOR preview, commit on release

void ToolController::MoveLine(int x, int y) {
  BitmapLayer& layer = m_canvas.PreviewLayer();
  layer.SetShown(true);
  layer.RaiseToTop();
  DeviceCanvas& dc = layer.Bitmap().Canvas();
  const Point s = m_state.StartPoint;
  Point& c = m_state.CurrentPoint;
  auto line = [&dc](Point p, Point q) {
    dc.MoveTo(p.X, p.Y);
    dc.LineTo(q.X, q.Y);
  };
  switch (m_state.ToolVariant) {
    case kLineDashed: {
      const ColorRef ink = m_state.CurrentColor == 0 ? 1 : m_state.CurrentColor;
      const Pen saved = dc.Pen();
      dc.Pen().UseGeometricPen(GeometricPen{ink, m_state.PenSize, PenStyle::Dash, PenEndCap::Flat});
      line(s, c);
      c = Point{x, y};
      line(s, c);
      m_state.LastEndPoint = Point{x, y};
      dc.Pen() = saved;
      break;
    }
    case kLineFree:
      line(s, c);
      c = Point{x, y};
      line(s, c);
      m_state.LastEndPoint = Point{x, y};
      break;
    case kLineVertical:
      line(s, Point{s.X, c.Y});
      c = Point{x, y};
      line(s, Point{s.X, c.Y});
      m_state.LastEndPoint = Point{s.X, y};
      break;
    case kLineHorizontal:
      line(s, Point{c.X, s.Y});
      c = Point{x, y};
      line(s, Point{c.X, s.Y});
      m_state.LastEndPoint = Point{x, s.Y};
      break;
    default:
      c = Point{x, y};
      break;
  }
}

void ToolController::MoveShape(int x, int y) {
  BitmapLayer& layer = m_canvas.PreviewLayer();
  layer.SetShown(true);
  layer.RaiseToTop();
  DeviceCanvas& dc = layer.Bitmap().Canvas();
  ApplyFillStyle(dc.Brush(), m_state.ToolVariant);
  const bool circle = m_state.Tool == ToolKind::Circle;
  auto draw = [&](Point a, Point b) {
    if (circle)
      dc.Ellipse(a.X, a.Y, b.X, b.Y);
    else
      dc.Rectangle(a.X, a.Y, b.X, b.Y);
  };
  draw(m_state.StartPoint, m_state.CurrentPoint);
  m_state.CurrentPoint = Point{x, y};
  draw(m_state.StartPoint, m_state.CurrentPoint);
}

void ToolController::CommitPreview() {
  BitmapLayer& preview = m_canvas.PreviewLayer();
  Bitmap32& bitmap = preview.Bitmap();
  (void)bitmap.TransferTo(&m_canvas.DrawingLayer().Bitmap(), RoundRect(preview.Placement()),
                          bitmap.BoundsRect());
  m_canvas.ClearOverlay();
}

// ---------------------------------------------------------------------------
// Region tools

void ToolController::MoveEraser(int x, int y) {
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  drawing.FillBlock(Rect{x, y, x + kEraserSquare, y + kEraserSquare}, drawing.OuterColor());
}

void ToolController::MoveAreaClear(int x, int y) {
  m_state.CurrentPoint = Point{x, y};
  m_selected_box = Corners(m_state.StartPoint, m_state.CurrentPoint);
  m_host.ShowSelectionBox(m_selected_box);
}

void ToolController::ReleaseAreaClear() {
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  drawing.FillBlock(Corners(m_state.StartPoint, m_state.CurrentPoint), drawing.OuterColor());
  m_selected_box = Rect{};
  m_host.HideSelectionBox();
}

void ToolController::MoveAreaMove(int x, int y) {
  m_canvas.ClearOverlay();
  m_selected_box = Corners(m_state.StartPoint, Point{x, y});
  m_host.ShowSelectionBox(m_selected_box);
  m_state.CurrentPoint = Point{x, y};
}

void ToolController::ReleaseAreaMove() {
  const Rect r = m_selected_box;
  if (r.Width() < 1 || r.Height() < 1) {
    m_selected_box = Rect{};
    m_host.HideSelectionBox();
    SelectTool(ToolChoice::Pointer);
    return;
  }
  m_host.HideSelectionBox();
  BitmapLayer& floating = m_canvas.FloatingLayer();
  Bitmap32& piece = floating.Bitmap();
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  floating.SetShown(true);
  floating.SetScaleWithView(true);
  piece.SetDimensions(r.Width(), r.Height());
  piece.SetDrawMode(DrawMode::Transparent);
  piece.SetOuterColor(piece.PixelAt(0, 0));
  floating.SetPlacement(FloatRect{float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)});
  floating.RaiseToTop();
  // The drawing layer transfers with its own DrawMode::Blend: opaque ink arrives
  // unchanged and empty pixels stay 0x00000000, the piece's key colour.
  (void)drawing.TransferTo(&piece, piece.BoundsRect(), r);
  drawing.FillBlock(r, drawing.OuterColor());
  SelectTool(ToolChoice::Pointer);
  m_canvas.SetSelection(nullptr);
  m_canvas.SetSelection(&floating);
  m_selected_box = Rect{};
}

void ToolController::PressColorFill(int x, int y) {
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  DeviceCanvas& dc = drawing.Canvas();
  ApplyFillStyle(dc.Brush(), m_state.ToolVariant);
  // Colour after style: a clear brush turns solid, so style 0 fills solid.
  dc.Brush().SetColor(m_state.CurrentColor);
  dc.Pen().SetColor(m_state.CurrentColor);
  const ColorRef c0 = dc.GetPixel(x, y);
  if (c0 < 0) return;
  // The border is the nearest different colour leftward along the clicked
  // row; a row of one colour up to the edge means the clicked colour itself,
  // so a uniform area is left alone instead of being flooded whole.
  ColorRef border = c0;
  for (int i = x - 1; i >= 0; --i) {
    const ColorRef c = dc.GetPixel(i, y);
    if (c != c0) {
      border = c;
      break;
    }
  }
  dc.FloodFill(x, y, border);
}

// ---------------------------------------------------------------------------
// Library shapes

LibraryShapeParams ToolController::ShapeParams() const {
  LibraryShapeParams params;
  params.Kind = m_state.ShapeKind;
  params.PenColor = params.BrushColor = m_state.CurrentColor;
  params.PenWidth = m_state.PenSize;
  params.FillStyle = m_state.ToolVariant;
  params.Gradient = m_state.ShapeGradient != 0;
  params.GradientColor = m_gradient_color;
  return params;
}

void ToolController::MoveLibraryShape(int x, int y) {
  m_shape_bounds = Corners(m_state.StartPoint, Point{x, y});
  m_state.CurrentPoint = Point{x, y};
  if (m_shapes == nullptr) return;
  // The shape follows the pointer on the preview layer, over the canvas; its
  // key colour (opaque black) is never ink, since black ink is 0x000001.
  BitmapLayer& layer = m_canvas.PreviewLayer();
  layer.Bitmap().FillAll(0xFF000000u);
  layer.SetShown(true);
  layer.RaiseToTop();
  if (!m_shape_bounds.IsEmpty())
    (void)m_shapes->RenderShape(layer.Bitmap(), m_shape_bounds, ShapeParams());
}

void ToolController::ReleaseLibraryShape() {
  const Rect bounds = m_shape_bounds;
  m_shape_bounds = Rect{};
  m_canvas.ClearOverlay();
  if (m_shapes != nullptr && m_state.Dragging && !bounds.IsEmpty())
    (void)m_shapes->RenderShape(m_canvas.DrawingLayer().Bitmap(), bounds, ShapeParams());
  SelectTool(ToolChoice::Pointer);
}

// ---------------------------------------------------------------------------
// Text

ColorRef ToolController::InverseCanvasColor() const {
  return InverseColor(ResolveColor(m_canvas.CanvasColor()));
}

void ToolController::PressText(int x, int y) {
  m_host.ShowTextPanel(Point{x, y}, m_canvas.CanvasColor(), InverseCanvasColor(), kTextPointSize,
                       AllBlank(m_host.TextPanelLines()));
}

void ToolController::CommitText() {
  const auto lines = m_host.TextPanelLines();
  if (AllBlank(lines) || !m_canvas.HasCanvas()) {
    m_host.HideTextPanel();
    return;
  }
  const TextPanelFont panel_font = m_host.TextPanelFontInfo();
  Font font;
  font.Name = panel_font.Name;
  font.Size = panel_font.PointSize;
  font.Color = TextInkColor(panel_font.Color, ResolveColor(m_canvas.CanvasColor()));
  font.Bold = panel_font.Bold;
  font.Italic = panel_font.Italic;
  font.Underline = panel_font.Underline;
  Bitmap32& drawing = m_canvas.DrawingLayer().Bitmap();
  drawing.SetTextFont(font);
  const Point at = m_host.TextPanelPosition();
  DrawTextLines(Point{at.X + 2, at.Y + 2}, lines, drawing);
  m_host.ClearTextPanel();
  m_host.HideTextPanel();
}

// ---------------------------------------------------------------------------
// Tablet

int ToolController::EnableTablet(bool enable) {
  if (enable && (m_tablet == nullptr || !m_tablet->IsAvailable())) {
    if (m_host.AskYesNo(kDriverMissingQuestion, MessageIcon::Warning)) m_host.OfferDriverDownload();
    return 0;
  }
  if (!enable) {
    if (!m_tablet_open) return 0;
    m_tablet_enabled = false;
    return m_tablet->Enable(false) ? 1 : 0;
  }
  if (!m_tablet_open) {
    m_tablet_open = m_tablet->Open();
    if (!m_tablet_open) {
      m_host.ShowNotification(kTabletOpenFailed);
      return 0;
    }
  }
  m_tablet_enabled = true;
  return m_tablet->Enable(true) ? 1 : 0;
}

void ToolController::HandleTabletPacket(const TabletPacket& packet) {
  try {
    m_state.Packet = packet;
    const int cx = packet.X, cy = packet.Y;
    if (m_state.BrushKind != kBrushKindMedium && m_state.BrushKind != kBrushKindSmall) {
      m_state.LastX = float(cx);
      m_state.LastY = float(cy);
      m_state.PressureWidth = uint16_t(packet.NormalPressure / m_state.PressureDivisor);
      return;
    }
    if (packet.Buttons == 1) {
      if (m_state.PenDown) {
        PointerMove(cx, cy);
        m_move_attached = true;
        return;
      }
      // The touch: ordinary pointer input is detached until later packets
      // reattach the move and release handlers.
      m_down_attached = m_move_attached = m_up_attached = false;
      m_state.LastX = float(cx);
      m_state.LastY = float(cy);
      m_state.LastWidth = float(packet.NormalPressure) / float(m_state.PressureDivisor);
      m_state.PenDown = true;
      PointerDown(MouseButton::Left, cx, cy);
      m_down_attached = true;
      return;
    }
    if (m_state.PenDown) {
      PointerUp(MouseButton::Left, cx, cy);
      m_up_attached = true;
    }
    m_state.PenDown = false;
  } catch (const std::exception&) {
    // A packet that fails is dropped.
  }
}

}  // namespace morvelo
