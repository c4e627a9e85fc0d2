#pragma once

#include <QPointer>
#include <functional>

#include "app/palettes/palette_window.h"
#include "core/system/types.h"

class QLabel;
class QSlider;
class QPushButton;

namespace morvelo::app {

// The colour mixer "颜色面板": a colour chart, red, green and blue sliders and
// a lightness slider, all setting free drawing colours outside the table.
// Every change of the red, green or blue slider hands the colour to
// `ApplyMixerColor` (the main window's `CurrentColor`, colour type 0). The
// lightness slider at position p gives lightness p / 127 over the base
// colour's hue and saturation; that colour goes to the preview strip and to
// `ApplyMixerColor` too. Closing the mixer only hides it.
class ColorMixer : public PaletteWindow {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "colorMixer";

  // `current` is the drawing colour at opening: the preview and the base
  // colour start from it; the sliders start at 0.
  ColorMixer(QWidget* parent, ColorRef current, std::function<void(ColorRef)> apply_mixer_color);

  QSlider* R() const { return m_r; }
  QSlider* G() const { return m_g; }
  QSlider* B() const { return m_b; }
  QSlider* LightnessSlider() const { return m_lightness; }
  QLabel* Chart() const { return m_image; }
  QPushButton* OtherColorButton() const { return m_other; }
  ColorRef PreviewColor() const { return m_preview; }
  ColorRef BaseColor() const { return m_base; }

  // A press on the chart at chart pixel `point`.
  void PickFromChart(QPoint point);
  // "其它颜色": red to 100, then the system colour dialog.
  void ChooseOtherColor();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void RgbChanged();
  void LightnessChanged(int position);
  void SetPreview(ColorRef color);

  std::function<void(ColorRef)> m_apply;
  QWidget* m_panel_color_value;
  QSlider* m_lightness;
  QLabel* m_image;
  QSlider* m_r;
  QSlider* m_g;
  QSlider* m_b;
  QPushButton* m_other;
  QImage m_chart;
  ColorRef m_preview = 0;
  ColorRef m_base = 0;
};

// The colour mixer command: frees any earlier mixer of `main_window`, then shows a
// new one inside `scroll_box` at its top-right corner (top 10, 20 pixels in
// from the right).
ColorMixer* OpenColorMixer(QWidget* main_window, QWidget* scroll_box, ColorRef current,
                           const std::function<void()>& commit_pending,
                           std::function<void(ColorRef)> apply_mixer_color);

}  // namespace morvelo::app
