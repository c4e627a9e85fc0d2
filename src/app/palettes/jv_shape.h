#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace morvelo::app {

// The 69 outline kinds of the shape library, in the order of their numbers.
inline constexpr int kJvShapeKindCount = 69;
enum TjvShapeType : uint8_t {
  jstRectangle,
  jstSquare,
  jstRoundRect,
  jstRoundSquare,
  jstEllipse,
  jstCircle,
  jstValve,
  jstValveUp,
  jstHouse,
  jstTriangleRight,
  jstTriangleUp,
  jstTriangleLeft,
  jstTriangleDown,
  jstArrowRight,
  jstArrowUp,
  jstArrowLeft,
  jstArrowDown,
  jstDiamond,
  jstOctagon,
  jstHexagon,
  jstHexagonFlat,
  jstUBarUp,
  jstUBarLeft,
  jstUBarDown,
  jstUBarRight,
  jstChairLeft,
  jstChairRight,
  jstBowlLeft,
  jstBowlRight,
  jstBowlDown,
  jstBowlUp,
  jstIBar,
  jstHBar,
  jst4Point,
  jstWaggle,
  jstCloudLeft,
  jstCloudRight,
  jstDoubleOval,
  jstDoubleOvalV,
  jstTorus,
  jstFrame,
  jstFrameNarrow,
  jstLBarUpLeft,
  jstLBarUpRight,
  jstLBarLeft,
  jstLBarRight,
  jst2HoleHoriz,
  jst2HoleVert,
  jstCubeUpRight,
  jstCubeUpLeft,
  jstCubeDownRight,
  jstCubeDownLeft,
  jstCubeHalf,
  jstRoofRight,
  jstRoofLeft,
  jstRoofFront,
  jstRoofBack,
  jstPyramid,
  jstMoret,
  jstZ,
  jstN,
  jstMatta,
  jstPistacheTop,
  jstPistacheBottom,
  jstPistacheLeft,
  jstPistacheRight,
  jst1Hole,
  jst1HoleBig,
  jstflower
};

// How a library shape is drawn: outline pen, fill brush, and the optional
// vertical gradient from the brush colour (top) to `GradientColor` (bottom).
struct JvShapeStyle {
  int Kind = jstRectangle;
  QColor PenColor = Qt::black;
  int PenWidth = 1;
  QColor BrushColor = Qt::white;
  Qt::BrushStyle BrushStyle = Qt::SolidPattern;
  bool Gradient = false;
  QColor GradientColor = Qt::white;
};

// The drawing frame of a `width` x `height` control for `style`: inset by
// half the pen width, a centred square for the square kinds.
struct JvShapeFrame {
  int L = 0, T = 0, W = 0, H = 0;
};
JvShapeFrame ShapeFrame(int kind, int width, int height, int pen_width);

// Paints `style` into the rectangle (0, 0, width, height) of `painter`. A
// kind outside 0 to 68 draws nothing.
void PaintJvShape(QPainter& painter, int width, int height, const JvShapeStyle& style);

// The vertical gradient colour of band `band` (0..255): start + band * d /
// 255 per channel, rounded to nearest.
QColor GradientBandColor(const QColor& start, const QColor& end, int band);

// The shape control: a widget that paints one library shape scaled to its
// bounds.
class TjvShape : public QWidget {
  Q_OBJECT

 public:
  explicit TjvShape(QWidget* parent = nullptr);

  const JvShapeStyle& Style() const { return m_style; }
  void SetStyle(const JvShapeStyle& style);
  void SetShape(int kind);
  void SetGradient(bool gradient);
  void SetBrushStyle(Qt::BrushStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  JvShapeStyle m_style;
};

// The Qt brush of a fill style 0..7, or nothing (the brush stays) outside.
bool FillStyleToQt(int fill_style, Qt::BrushStyle& style);

}  // namespace morvelo::app
