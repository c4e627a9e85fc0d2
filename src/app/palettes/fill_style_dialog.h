#pragma once

#include <QVector>
#include <functional>

#include "app/palettes/palette_window.h"
#include "core/system/types.h"

class QCheckBox;

namespace morvelo::app {

class ShapeSample;

// The fill-style dialog "图案填充": eight samples, one per fill style, and
// the check box "始终显示" that keeps the dialog open after a choice. A
// choice hands the style to `OnFillStyle` (the main window sets the drawing state's `FillStyle`
// and restyles its two tool-bar samples), writes "ShapeBrushStyle" and, unless
// the box is ticked, closes the dialog and sets its caption to "OK", which is
// how the shape chooser learns that a style was picked.
class FillStyleDialog : public PaletteWindow {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "fillStyleDialog";

  // `sample_color` is the drawing colour the samples are shown in.
  FillStyleDialog(QWidget* parent, ColorRef sample_color, std::function<void(int)> on_fill_style);

  QCheckBox* KeepOpenBox() const { return m_keep; }
  ShapeSample* Sample(int fill_style) const { return m_samples.value(fill_style); }
  // The sample background, from "CanvasBGColor".
  ColorRef SampleBackground() const { return m_background; }

  // A click on the sample of `fill_style`.
  void ChooseFillStyle(int fill_style);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(int)> m_on_fill_style;
  QVector<ShapeSample*> m_samples;
  QCheckBox* m_keep;
  ColorRef m_background;
};

// `OpenFillStyles`: does nothing while the dialog is open; otherwise
// opens it non-modally with its top-left corner on `button`'s.
FillStyleDialog* OpenFillStyleDialog(QWidget* main_window, QWidget* button, ColorRef current_color,
                                     std::function<void(int)> on_fill_style);

}  // namespace morvelo::app
