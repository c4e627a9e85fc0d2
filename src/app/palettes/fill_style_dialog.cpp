/*
 * Builds a palette of eight clickable fill-style samples, drawn in the current drawing colour on a
 * background read from settings, plus a keep-open check box. Clicks reach the dialog through an
 * event filter on each sample. The filter maps the sample's "Tag" property to a style and calls
 * ChooseFillStyle, which runs the callback, stores the style and, unless the box is ticked, closes
 * the dialog. OpenFillStyleDialog lets only one instance exist at a time.
 */
#include "app/palettes/fill_style_dialog.h"

#include <QCheckBox>
#include <QEvent>

#include "app/palettes/palette_glyphs.h"
#include "app/palettes/shape_sample.h"
#include "app/setting_writes.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"

namespace morvelo::app {

namespace {

// Sample of each fill style, top to bottom: the dialog's fixed order.
constexpr int kSampleTops[8] = {5, 35, 66, 97, 128, 159, 190, 221};

}  // namespace

FillStyleDialog::FillStyleDialog(QWidget* parent, ColorRef sample_color,
                                 std::function<void(int)> on_fill_style)
    : PaletteWindow(parent, kObjectName, QStringLiteral("图案填充"), QSize(123, 278)),
      m_on_fill_style(std::move(on_fill_style)) {
  // The stored index is read with an empty default and parsed leniently, with kColorIndexFallback
  // handed over as the value for text that does not parse.
  m_background = PaletteColor(LenientToInt(ReadSetting(setting_keys::kSampleBackgroundIndex, ""),
                                           setting_keys::kColorIndexFallback));
  auto* panel_main = new QWidget(ClientArea());
  panel_main->setObjectName("samples");
  panel_main->setGeometry(0, 0, 123, 254);
  panel_main->setAutoFillBackground(true);
  QPalette pal = panel_main->palette();
  pal.setColor(QPalette::Window, ToQColor(m_background));
  panel_main->setPalette(pal);
  for (int style = 0; style < 8; ++style) {
    auto* sample = new ShapeSample(panel_main);
    sample->setObjectName(QStringLiteral("sample%1").arg(style + 1));
    // Set explicitly to false so the sample gets the mouse releases that the dialog's event filter
    // consumes.
    sample->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    sample->setGeometry(5, kSampleTops[style], 113, 24);
    sample->setCursor(Qt::PointingHandCursor);
    // The style number travels on the widget as "Tag", and eventFilter reads it back instead of
    // searching m_samples.
    sample->setProperty("Tag", style);
    ShapeSampleStyle look;
    look.PenColor = look.BrushColor = ToQColor(sample_color);
    look.FillStyle = style;
    sample->SetStyle(look);
    sample->installEventFilter(this);
    m_samples.push_back(sample);
  }
  auto* bottom = new QWidget(ClientArea());
  bottom->setObjectName("bottomPanel");
  bottom->setGeometry(0, 254, 123, 24);
  m_keep = new QCheckBox(QStringLiteral("始终显示"), bottom);
  m_keep->setObjectName("keepOpenBox");
  m_keep->setGeometry(8, 3, 110, 18);
  m_keep->setChecked(
      IsFlagOn(ReadSetting(setting_keys::kKeepFillStylesOpen, setting_keys::kFlagOff)));
  // Each click writes the tick straight to settings. ChooseFillStyle reads the box's current
  // state, not the setting.
  connect(m_keep, &QCheckBox::clicked, this, [](bool checked) {
    (void)WriteSettingOrReport(setting_keys::kKeepFillStylesOpen, FlagText(checked));
  });
}

bool FillStyleDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // The contains check sends releases on any other filtered object on to the base filter.
    if (auto* sample = qobject_cast<ShapeSample*>(watched); sample && m_samples.contains(sample)) {
      ChooseFillStyle(sample->property("Tag").toInt());
      // Returning true consumes the release, so it goes no further.
      return true;
    }
  }
  return PaletteWindow::eventFilter(watched, event);
}

void FillStyleDialog::ChooseFillStyle(int fill_style) {
  if (m_on_fill_style) m_on_fill_style(fill_style);
  (void)WriteSettingOrReport(setting_keys::kFillStyle, std::to_string(fill_style));
  // With delete-on-close, close only schedules deletion, so the title change below still reaches a
  // live widget.
  if (!m_keep->isChecked()) {
    close();
    setWindowTitle(QStringLiteral("OK"));
  }
}

FillStyleDialog* OpenFillStyleDialog(QWidget* main_window, QWidget* button, ColorRef current_color,
                                     std::function<void(int)> on_fill_style) {
  // While a dialog is already open, no second one is made and the caller gets nullptr rather than
  // the open instance.
  if (auto* open = FindPalette<FillStyleDialog>(main_window, FillStyleDialog::kObjectName)) {
    Q_UNUSED(open);
    return nullptr;
  }
  auto* dialog = new FillStyleDialog(main_window, current_color, std::move(on_fill_style));
  // The button's top-left corner is mapped into main-window coordinates, where this child palette
  // is placed.
  dialog->MoveTo(CornerInWindow(button, main_window));
  dialog->show();
  dialog->raise();
  return dialog;
}

}  // namespace morvelo::app
