/*
 * Paints a library shape sample by turning its Qt-side style into the core shape style and drawing
 * it into a 32-bit bitmap of the widget's size, then onto the widget. Each setter stores one field
 * and schedules a repaint, and the picture is rebuilt on every paint. FillStyleToQt maps a
 * fill-style number to a Qt brush style on its own.
 */
#include "app/palettes/shape_sample.h"

#include <QImage>
#include <QPainter>

#include "core/palettes/fill_styles.h"
#include "core/palettes/shape_painter.h"
#include "core/raster/bitmap32.h"

namespace morvelo::app {

namespace {

ColorRef ToTColor(const QColor& color) {
  // Alpha is dropped; only red, green and blue carry over.
  return RGBColor(color.red(), color.green(), color.blue());
}

}  // namespace

ShapeSample::ShapeSample(QWidget* parent) : QWidget(parent) {
  resize(65, 65);
  // Mouse events pass through to whatever lies beneath, such as a button covering the sample.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeSample::SetStyle(const ShapeSampleStyle& style) {
  m_style = style;
  update();
}

void ShapeSample::SetShape(int kind) {
  m_style.Kind = kind;
  update();
}

void ShapeSample::SetGradient(bool gradient) {
  m_style.Gradient = gradient;
  update();
}

void ShapeSample::SetFillStyle(int fill_style) {
  m_style.FillStyle = fill_style;
  update();
}

QImage ShapeSample::Picture() const {
  // Clamped to 1 so a zero-size widget still gets a one-pixel bitmap.
  const int w = std::max(width(), 1);
  const int h = std::max(height(), 1);
  Bitmap32 bitmap;
  bitmap.SetDimensions(w, h);  // all transparent
  ShapeStyle style;
  style.Kind = m_style.Kind;
  style.PenColor = ToTColor(m_style.PenColor);
  style.PenWidth = m_style.PenWidth;
  style.BrushColor = ToTColor(m_style.BrushColor);
  // A fill style with no brush falls back to a clear brush, so the shape is left unfilled.
  style.BrushStyle = FillStyleBrush(m_style.FillStyle).value_or(BrushStyle::Clear);
  style.Gradient = m_style.Gradient;
  style.GradientColor = ToTColor(m_style.GradientColor);
  // A kind outside the library paints nothing: the sample stays empty.
  (void)PaintLibraryShape(bitmap, Rect{0, 0, w, h}, style);
  // The bitmap's pixels are 32-bit ARGB words, the layout of Format_ARGB32;
  // the copy detaches the picture from the bitmap, which goes away here.
  return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), w, h, w * 4, QImage::Format_ARGB32)
      .copy();
}

void ShapeSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

bool FillStyleToQt(int fill_style, Qt::BrushStyle& style) {
  static constexpr Qt::BrushStyle kStyles[] = {
      Qt::NoBrush,          Qt::SolidPattern, Qt::BDiagPattern, Qt::CrossPattern,
      Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::HorPattern,   Qt::VerPattern};
  if (fill_style < 0 || fill_style > 7) return false;
  // The number indexes the table: 3 gives CrossPattern; outside 0..7 `style` is left untouched.
  style = kStyles[fill_style];
  return true;
}

}  // namespace morvelo::app
