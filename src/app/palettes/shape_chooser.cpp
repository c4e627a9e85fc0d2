/*
 * Builds the shape chooser and opens it from the shape command. The constructor lays out one
 * sample per library shape, each covered by a transparent flat button in the same place, plus a
 * bottom strip with the gradient box and the fill-style button. The drawing state is reached only
 * through the state callback in Links, both for the samples' first look and for the changes the
 * gradient box makes. A sample click reports its kind and closes. The fill-style dialog runs
 * modally, and when its caption reads OK every sample is repainted with the state's fill style.
 */
#include "app/palettes/shape_chooser.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/palettes/fill_style_dialog.h"
#include "app/palettes/palette_glyphs.h"
#include "app/palettes/shape_sample.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"

namespace morvelo::app {

ShapeChooser::ShapeChooser(QWidget* parent, Links links)
    : PaletteWindow(parent, kObjectName, QStringLiteral("选择图形"),
                    QSize(557, 252 - kCaptionHeight)),
      m_links(std::move(links)) {
  DrawingState& state = m_links.state();
  auto* panel_main = new QWidget(ClientArea());
  panel_main->setObjectName("PanelMain");
  panel_main->setGeometry(0, 0, 557, 252 - kCaptionHeight - 30);
  // The gradient's second colour comes from the sample-background colour index in the settings and
  // is the same for every sample.
  const ColorRef gradient_color = PaletteColor(LenientToInt(
      ReadSetting(setting_keys::kSampleBackgroundIndex, ""), setting_keys::kColorIndexFallback));
  for (int kind = 0; kind < kLibraryShapeCount; ++kind) {
    // Fifteen to a row on a 36-pixel pitch: kind 17 is column 2, row 1, at (79, 43).
    const int left = 7 + 36 * (kind % 15);
    const int top = 7 + 36 * (kind / 15);
    auto* sample = new ShapeSample(panel_main);
    sample->setGeometry(left, top, 30, 30);
    ShapeSampleStyle look;
    look.Kind = kind;
    look.PenColor = look.BrushColor = ToQColor(state.CurrentColor);
    look.GradientColor = ToQColor(gradient_color);
    look.FillStyle = state.FillStyle;
    sample->SetStyle(look);
    m_samples.push_back(sample);
    auto* button = new QPushButton(panel_main);
    button->setObjectName(QStringLiteral("shapeButton%1").arg(kind));
    button->setFlat(true);
    // The button is one pixel larger than the sample and created after it, so it lies on top and
    // takes the click.
    button->setGeometry(left, top, 31, 31);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("Tag", kind);
    button->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(button, &QPushButton::clicked, this, [this, kind] { SampleClick(kind); });
    m_buttons.push_back(button);
  }
  auto* bottom = new QWidget(ClientArea());
  bottom->setObjectName("Panel1");
  bottom->setGeometry(0, 252 - kCaptionHeight - 30, 557, 30);
  m_gradient = new QCheckBox(QStringLiteral("渐变"), bottom);
  m_gradient->setObjectName("gradientBox");
  m_gradient->setGeometry(394, 7, 70, 17);
  connect(m_gradient, &QCheckBox::clicked, this, &ShapeChooser::ToggleGradient);
  m_brush_style = new QPushButton(QStringLiteral("图案填充"), bottom);
  m_brush_style->setObjectName("fillStyleButton");
  m_brush_style->setFlat(true);
  m_brush_style->setGeometry(471, 2, 74, 26);
  connect(m_brush_style, &QPushButton::clicked, this, &ShapeChooser::OpenFillStyles);
}

void ShapeChooser::SampleClick(int kind) {
  if (m_links.shape_chosen) m_links.shape_chosen(kind);
  close();
}

void ShapeChooser::ToggleGradient() {
  DrawingState& state = m_links.state();
  const bool on = m_gradient->isChecked();
  for (ShapeSample* sample : m_samples) sample->SetGradient(on);
  // Whether the box is ticked or cleared, pen size and fill style are reset to 1.
  state.PenSize = 1;
  state.FillStyle = 1;
  state.ShapeGradient = on;
}

void ShapeChooser::OpenFillStyles() {
  DrawingState& state = m_links.state();
  // Modal, and only hidden when closed: the caption tells whether a style
  // was chosen.
  auto* dialog = new FillStyleDialog(nullptr, state.CurrentColor, m_links.fill_style);
  // Kept alive after closing so its caption can still be read below; as a child of the chooser it
  // goes away with it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setParent(this, Qt::Tool | Qt::WindowCloseButtonHint);
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  // Right edge on the chooser's right edge, top on its top, in screen coordinates.
  dialog->move(corner.x() + width() - dialog->width(), corner.y());
  dialog->setWindowModality(Qt::ApplicationModal);
  // Runs until the dialog is hidden (a choice without "始终显示" or its close box).
  RunUntilHidden(dialog);
  if (dialog->windowTitle() == QStringLiteral("OK")) {
    for (ShapeSample* sample : m_samples) sample->SetFillStyle(state.FillStyle);
  }
}

ShapeChooser* OpenShapeChooser(QWidget* main_window, QWidget* button,
                               const std::function<void()>& commit_pending,
                               ShapeChooser::Links links) {
  if (commit_pending) commit_pending();
  // An open chooser is neither raised nor replaced; the pending commit has already run.
  if (FindPalette<ShapeChooser>(main_window, ShapeChooser::kObjectName)) return nullptr;
  auto* chooser = new ShapeChooser(main_window, std::move(links));
  chooser->MoveTo(CornerInWindow(button, main_window));
  chooser->show();
  chooser->raise();
  return chooser;
}

}  // namespace morvelo::app
