/*
 * Implements the colour mixer palette: a preview strip, a lightness slider, a colour chart image
 * and red, green and blue sliders. Changes reach the caller through m_apply, in three ways. An RGB
 * slider change mixes the three slider values. A lightness change re-shades m_base, the colour
 * last picked or given at opening. A chart press sets m_base and moves the RGB sliders, which in
 * turn apply the colour. Closing only hides the mixer; OpenColorMixer deletes any earlier mixer
 * before making a new one.
 */
#include "app/palettes/color_mixer.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "app/palettes/color_chart.h"
#include "app/palettes/palette_glyphs.h"

namespace morvelo::app {

namespace {

// Every slider starts at 0, whatever colour the mixer opens with.
QSlider* MakeSlider(QWidget* parent, const char* name, QRect geometry, int maximum) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, maximum);
  slider->setValue(0);
  slider->setGeometry(geometry);
  return slider;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int top,
                  const QColor& color) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setGeometry(2, top, 12, 14);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
  return label;
}

}  // namespace

ColorMixer::ColorMixer(QWidget* parent, ColorRef current,
                       std::function<void(ColorRef)> apply_mixer_color)
    : PaletteWindow(parent, kObjectName, QStringLiteral("颜色面板"), QSize(144, 295)),
      m_apply(std::move(apply_mixer_color)) {
  // Closing only hides the mixer; the next opening frees it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QWidget* panel = ClientArea();
  m_panel_color_value = new QWidget(panel);
  m_panel_color_value->setObjectName("preview");
  m_panel_color_value->setGeometry(0, 0, 144, 22);
  m_panel_color_value->setAutoFillBackground(true);
  // Range 0 to 127, matching the divisor in LightnessChanged, so the position spans lightness 0 to
  // 1.
  m_lightness = MakeSlider(panel, "lightnessSlider", QRect(0, 22, 144, 25), 127);
  m_image = new QLabel(panel);
  m_image->setObjectName("chart");
  m_image->setGeometry(0, 47, 144, 144);
  m_image->setCursor(Qt::PointingHandCursor);
  m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The chart image itself is kept, so a pick reads the exact swatch colour.
  m_chart = MakeColorChart();
  m_image->setPixmap(QPixmap::fromImage(m_chart));
  m_image->installEventFilter(this);
  m_r = MakeSlider(panel, "R", QRect(14, 191, 130, 25), 255);
  m_g = MakeSlider(panel, "G", QRect(14, 216, 130, 23), 255);
  m_b = MakeSlider(panel, "B", QRect(14, 241, 130, 23), 255);
  MakeLabel(panel, "redLabel", "红", 196, Qt::red);
  MakeLabel(panel, "greenLabel", "绿", 221, Qt::darkGreen);
  MakeLabel(panel, "blackLabel", "黑", 245, palette().color(QPalette::WindowText));
  m_other = new QPushButton(QStringLiteral("其它颜色"), panel);
  m_other->setObjectName("otherColorButton");
  m_other->setFlat(true);
  m_other->setGeometry(68, 269, 68, 23);
  m_other->setCursor(Qt::PointingHandCursor);

  // Preview and base are set and the sliders set to 0 before any signal is connected, so building
  // the mixer never calls m_apply.
  SetPreview(current);
  m_base = current;
  for (QSlider* slider : {m_r, m_g, m_b}) {
    // valueChanged's value is ignored; RgbChanged reads all three sliders, since any one of them
    // changes the mix.
    connect(slider, &QSlider::valueChanged, this, [this] { RgbChanged(); });
  }
  connect(m_lightness, &QSlider::valueChanged, this, &ColorMixer::LightnessChanged);
  connect(m_other, &QPushButton::clicked, this, &ColorMixer::ChooseOtherColor);
}

void ColorMixer::SetPreview(ColorRef color) {
  m_preview = color;
  QPalette pal = m_panel_color_value->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  m_panel_color_value->setPalette(pal);
}

void ColorMixer::RgbChanged() {
  // For example, sliders at 255, 0 and 0 give pure red to the preview and to m_apply.
  const ColorRef color = RGBColor(m_r->value(), m_g->value(), m_b->value());
  SetPreview(color);
  if (m_apply) m_apply(color);
}

void ColorMixer::LightnessChanged(int position) {
  // Each move shades m_base rather than the current preview, so moves never compound.
  const QColor base = ToQColor(m_base);
  float hue = 0, saturation = 0, lightness = 0;
  base.getHslF(&hue, &saturation, &lightness);
  if (hue < 0) hue = 0;  // a grey has no hue
  // For example, position 0 gives black, 127 gives white, and 64 gives lightness of about 0.504 on
  // the base hue and saturation.
  const QColor shaded = QColor::fromHslF(hue, saturation, float(position) / 127.0f);
  const ColorRef color = FromQColor(shaded);
  SetPreview(color);
  if (m_apply) m_apply(color);
}

void ColorMixer::PickFromChart(QPoint point) {
  // Presses outside the chart image are ignored.
  if (!m_chart.rect().contains(point)) return;
  const QRgb pixel = m_chart.pixel(point);
  const ColorRef color = RGBColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
  SetPreview(color);
  // Later lightness moves shade the picked colour.
  m_base = color;
  {
    // The lightness slider returns to 0 without shading the picked colour.
    const QSignalBlocker blocker(m_lightness);
    m_lightness->setValue(0);
  }
  // Each setValue that changes a slider runs RgbChanged, so the last such call hands over the
  // picked colour. If the sliders already hold it, nothing is applied.
  m_r->setValue(qRed(pixel));
  m_g->setValue(qGreen(pixel));
  m_b->setValue(qBlue(pixel));
}

void ColorMixer::ChooseOtherColor() {
  m_r->setValue(100);
  // The dialog opens on the preview colour and blocks until it is closed. On cancel the sliders
  // keep their values.
  QColorDialog dialog(ToQColor(m_preview), this);
  dialog.setObjectName("colorDialog");
  if (dialog.exec() == QDialog::Accepted) {
    const QColor chosen = dialog.selectedColor();
    m_r->setValue(chosen.red());
    m_g->setValue(chosen.green());
    m_b->setValue(chosen.blue());
  }
}

bool ColorMixer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_image && event->type() == QEvent::MouseButtonPress) {
    PickFromChart(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The press is consumed here; other events go to the base filter.
    return true;
  }
  return PaletteWindow::eventFilter(watched, event);
}

void ColorMixer::closeEvent(QCloseEvent* event) {
  // Accepted but only hidden; with WA_DeleteOnClose off, the object survives until the next
  // opening.
  event->accept();
  hide();
}

ColorMixer* OpenColorMixer(QWidget* main_window, QWidget* scroll_box, ColorRef current,
                           const std::function<void()>& commit_pending,
                           std::function<void(ColorRef)> apply_mixer_color) {
  // Pending work is committed before the old mixer is deleted.
  if (commit_pending) commit_pending();
  // The mixer lives inside the scroll box, so look there as well as among the
  // main window's own children.
  if (main_window) {
    // findChildren searches recursively, so a mixer inside the scroll box is found too, and hidden
    // ones are freed.
    for (ColorMixer* old : main_window->findChildren<ColorMixer*>(ColorMixer::kObjectName)) {
      delete old;
    }
  }
  QWidget* parent = scroll_box ? scroll_box : main_window;
  auto* mixer = new ColorMixer(parent, current, std::move(apply_mixer_color));
  // With no parent the width counts as 0, so the mixer lands at x = -(its width) - 20.
  const int parent_width = parent ? parent->width() : 0;
  mixer->MoveTo(QPoint(parent_width - mixer->width() - 20, 10));
  mixer->show();
  mixer->raise();
  return mixer;
}

}  // namespace morvelo::app
