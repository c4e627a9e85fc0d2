#pragma once

#include <QColor>
#include <QWidget>

#include "core/palettes/shape_kinds.h"

namespace morvelo::app {

// How a library shape sample is drawn: outline pen, fill style, and the
// optional vertical gradient from the brush colour (top) to `GradientColor`
// (bottom) that replaces the fill.
struct ShapeSampleStyle {
  int Kind = int(LibraryShapeKind::Rectangle);  // 0..68; another number draws nothing
  QColor PenColor = Qt::black;
  int PenWidth = 1;
  QColor BrushColor = Qt::white;
  // A fill style 0..7 (0 outline only, 1 solid, then six hatches); another
  // number fills nothing.
  int FillStyle = 1;
  bool Gradient = false;
  QColor GradientColor = Qt::white;
};

// The shape control: a widget that paints one library shape scaled to its
// bounds, through the same shape painter the canvas uses, so a sample looks
// like the shape it places.
class ShapeSample : public QWidget {
  Q_OBJECT

 public:
  explicit ShapeSample(QWidget* parent = nullptr);

  const ShapeSampleStyle& Style() const { return m_style; }
  void SetStyle(const ShapeSampleStyle& style);
  void SetShape(int kind);
  void SetGradient(bool gradient);
  void SetFillStyle(int fill_style);

  // The sample as painted: a transparent picture of the widget's size.
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ShapeSampleStyle m_style;
};

// The Qt brush of a fill style 0..7, or nothing (the brush stays) outside.
bool FillStyleToQt(int fill_style, Qt::BrushStyle& style);

}  // namespace morvelo::app
