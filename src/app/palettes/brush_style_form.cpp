/*
 * Shows a small palette of eight fill-style samples over the canvas background colour, plus a
 * checkbox that keeps the palette open. Each sample carries its style number in its "Tag"
 * property. The form's event filter catches mouse releases on the samples and passes the number to
 * Shape8MouseUp. Shape8MouseUp reports the number through the callback, stores it as the shape
 * brush style and closes the form unless the checkbox is on. OpenBrushStyle opens a form only when
 * none is open already.
 */
#include "app/palettes/brush_style_form.h"

#include <QCheckBox>
#include <QEvent>

#include "app/palettes/jv_shape.h"
#include "app/palettes/palette_glyphs.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"

namespace morvelo::app {

namespace {

// Sample of each fill style, top to bottom: the dialog's design order.
constexpr int kSampleTops[8] = {5, 35, 66, 97, 128, 159, 190, 221};

}  // namespace

TBrushStyleForm::TBrushStyleForm(QWidget* parent, ColorRef sample_color,
                                 std::function<void(int)> on_fill_style)
    : TPaletteForm(parent, kFormName, QStringLiteral("图案填充"), QSize(123, 278)),
      m_on_fill_style(std::move(on_fill_style)) {
  // The stored canvas background colour index, with kColorIndexFallback as the conversion
  // fallback, is turned into a table colour.
  m_background = PaletteColor(LenientToInt(ReadSetting(setting_keys::kCanvasBGColor, ""),
                                           setting_keys::kColorIndexFallback));
  auto* panel_main = new QWidget(ClientArea());
  panel_main->setObjectName("PanelMain");
  panel_main->setGeometry(0, 0, 123, 254);
  panel_main->setAutoFillBackground(true);
  QPalette pal = panel_main->palette();
  pal.setColor(QPalette::Window, ToQColor(m_background));
  panel_main->setPalette(pal);
  for (int style = 0; style < 8; ++style) {
    auto* sample = new TjvShape(panel_main);
    sample->setObjectName(QStringLiteral("Shape%1").arg(style + 1));
    // Samples must receive mouse events, or the filter never sees a release on them.
    sample->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    sample->setGeometry(5, kSampleTops[style], 113, 24);
    sample->setCursor(Qt::PointingHandCursor);
    // The style number, 0 to 7, is read back in eventFilter to identify the click.
    sample->setProperty("Tag", style);
    JvShapeStyle look;
    // Pen and brush share the current colour, so the samples differ only in their fill pattern.
    look.PenColor = look.BrushColor = ToQColor(sample_color);
    look.FillStyle = style;
    sample->SetStyle(look);
    sample->installEventFilter(this);
    m_samples.push_back(sample);
  }
  auto* bottom = new QWidget(ClientArea());
  bottom->setObjectName("Panel41");
  bottom->setGeometry(0, 254, 123, 24);
  m_keep = new QCheckBox(QStringLiteral("始终显示"), bottom);
  m_keep->setObjectName("pLineSizeDisplayTrue");
  m_keep->setGeometry(8, 3, 110, 18);
  // The checkbox starts from the stored flag and writes it back on each click.
  m_keep->setChecked(
      IsFlagOn(ReadSetting(setting_keys::kPBurshStyleDisplayTrue, setting_keys::kFlagOff)));
  connect(m_keep, &QCheckBox::clicked, this, [](bool checked) {
    // A preference that cannot be written costs only the preference.
    (void)WriteSetting(setting_keys::kPBurshStyleDisplayTrue, FlagText(checked));
  });
}

bool TBrushStyleForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // Only this form's own samples count. The release is consumed, and other events go to the base
    // filter.
    if (auto* sample = qobject_cast<TjvShape*>(watched); sample && m_samples.contains(sample)) {
      Shape8MouseUp(sample->property("Tag").toInt());
      return true;
    }
  }
  return TPaletteForm::eventFilter(watched, event);
}

void TBrushStyleForm::Shape8MouseUp(int fill_style) {
  if (m_on_fill_style) m_on_fill_style(fill_style);
  (void)WriteSetting(setting_keys::kShapeBrushStyle, std::to_string(fill_style));
  // With the checkbox on, the form stays open for further picks.
  if (!m_keep->isChecked()) {
    close();
    setWindowTitle(QStringLiteral("OK"));
  }
}

TBrushStyleForm* OpenBrushStyle(QWidget* main_window, QWidget* button, ColorRef current_color,
                                std::function<void(int)> on_fill_style) {
  // When a form is already open, nothing new is made and null is returned, not the open form.
  if (auto* open = FindPalette<TBrushStyleForm>(main_window, TBrushStyleForm::kFormName)) {
    Q_UNUSED(open);
    return nullptr;
  }
  auto* dialog = new TBrushStyleForm(main_window, current_color, std::move(on_fill_style));
  // The form is placed at the button's corner, in main-window coordinates.
  dialog->MoveTo(CornerInWindow(button, main_window));
  dialog->show();
  dialog->raise();
  return dialog;
}

}  // namespace morvelo::app
