#pragma once

#include <QVector>
#include <functional>

#include "app/palettes/palette_window.h"
#include "core/drawing/drawing_state.h"

class QCheckBox;
class QPushButton;

namespace morvelo::app {

class ShapeSample;

// The shape chooser "选择图形": the 69 library shapes as 30 x 30 samples in
// rows of 15, the check box "渐变" and the button "图案填充". A sample click
// hands its kind to `shape_chosen` (the library-shape tool places it) and
// closes the chooser. The check box switches the samples' gradient and
// leaves pen size 1, fill style 1 and `ShapeGradient` behind in the drawing
// state.
class ShapeChooser : public PaletteWindow {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "shapeChooser";

  struct Links {
    std::function<DrawingState&()> state;
    // Library shape `kind` (0..68) was chosen.
    std::function<void(int kind)> shape_chosen;
    // Fill style chosen in the fill-style dialog (the state's FillStyle).
    std::function<void(int)> fill_style;
  };

  ShapeChooser(QWidget* parent, Links links);

  ShapeSample* Sample(int kind) const { return m_samples.value(kind); }
  QPushButton* SampleButton(int kind) const { return m_buttons.value(kind); }
  QCheckBox* GradientBox() const { return m_gradient; }
  QPushButton* FillStyleButton() const { return m_brush_style; }

  void SampleClick(int kind);
  void ToggleGradient();
  void OpenFillStyles();

 private:
  Links m_links;
  QVector<ShapeSample*> m_samples;
  QVector<QPushButton*> m_buttons;
  QCheckBox* m_gradient;
  QPushButton* m_brush_style;
};

// The shape chooser command: runs `commit_pending`, then opens the chooser at
// `button`'s corner unless it is open already (then returns null).
ShapeChooser* OpenShapeChooser(QWidget* main_window, QWidget* button,
                               const std::function<void()>& commit_pending,
                               ShapeChooser::Links links);

}  // namespace morvelo::app
