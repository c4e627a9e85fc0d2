/*
 * Implements the colour popup and the helpers that store a table index and colour on a panel
 * widget, in its "Tag" and "Color" properties. The popup's event filter watches its 40 swatches:
 * hovering copies a swatch's colour to the strip, and a release runs ChooseColor. ChooseColor
 * updates either a tool-bar button with a queued callback, or a dialog panel. A one-second timer
 * closes the popup when the pointer is outside it. OpenColorPopup reuses an open popup.
 * PickPaletteColor runs a parentless popup modally, and ExecModal reads the result through a
 * shared flag that outlives the popup.
 */
#include "app/palettes/color_popup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include "app/palettes/palette_glyphs.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"

namespace morvelo::app {

namespace {

// The raised bevel marks the chosen swatch; all others stay sunken.
void SetBevel(QFrame* panel, bool raised) {
  panel->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
}

}  // namespace

// A null panel reads as index 0, and PanelColorValue likewise returns colour 0.
int PanelTag(const QWidget* panel) { return panel ? panel->property("Tag").toInt() : 0; }

ColorRef PanelColorValue(const QWidget* panel) {
  return panel ? ColorRef(panel->property("Color").toUInt()) : 0;
}

// A negative tag leaves the existing "Tag" untouched. Auto-fill is needed for the Window colour to
// show at all.
void SetPanelColor(QWidget* panel, ColorRef color, int tag) {
  if (!panel) return;
  panel->setProperty("Color", uint(color));
  if (tag >= 0) panel->setProperty("Tag", tag);
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  panel->setPalette(pal);
}

ColorPopup::ColorPopup(QWidget* parent)
    : PaletteWindow(parent, kObjectName, QStringLiteral("颜色选择"), QSize(257, 194)) {
  QWidget* main = ClientArea();
  m_panel_color = new QFrame(main);
  m_panel_color->setObjectName("hoverStrip");
  m_panel_color->setGeometry(4, 6, 247, 20);
  m_panel_color->setCursor(Qt::PointingHandCursor);
  SetPanelColor(m_panel_color, RGBColor(240, 240, 240));
  for (int i = 0; i < 40; ++i) {
    auto* panel = new QLabel(main);
    panel->setAlignment(Qt::AlignCenter);
    panel->setObjectName(QStringLiteral("swatch%1").arg(i + 1));
    // Rows of 8 on a 31-pixel pitch, so swatch 9 is at column 1, row 1: (35, 58).
    panel->setGeometry(4 + 31 * (i % 8), 27 + 31 * (i / 8), 30, 30);
    panel->setCursor(Qt::PointingHandCursor);
    // Tracking delivers MouseMove without a pressed button, so the strip follows the hover.
    panel->setMouseTracking(true);
    panel->setLineWidth(1);
    SetBevel(panel, false);
    // "Tag" holds the table index, which ChooseColor later reads back.
    SetPanelColor(panel, PaletteColors[i], i);
    panel->installEventFilter(this);
    m_panels.push_back(panel);
  }
  m_timer = new QTimer(this);
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, &ColorPopup::CheckPointerLeft);
  m_timer->start();
}

bool ColorPopup::eventFilter(QObject* watched, QEvent* event) {
  auto* panel = qobject_cast<QLabel*>(watched);
  // A failed cast gives null, which is not in the list, so the index is -1.
  const int index = m_panels.indexOf(panel);
  if (index >= 0) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
      SetPanelColor(m_panel_color, PanelColorValue(panel));
    } else if (event->type() == QEvent::MouseButtonRelease) {
      ChooseColor(index);
      return true;
    }
  }
  return PaletteWindow::eventFilter(watched, event);
}

void ColorPopup::CheckPointerLeft() {
  if (!ContainsGlobal(QCursor::pos())) close();
}

void ColorPopup::ChooseColor(int index) {
  // Indexes outside the swatch list are ignored.
  if (index < 0 || index >= m_panels.size()) return;
  m_timer->stop();
  for (QLabel* panel : m_panels) {
    // Earlier check marks and bevels are cleared, so only one swatch shows as chosen.
    panel->clear();
    SetBevel(panel, false);
  }
  QLabel* chosen = m_panels[index];
  SetBevel(chosen, true);
  chosen->setText(QStringLiteral("√"));
  raise();
  const int tag = PanelTag(chosen);
  if (TargetButton) {
    TargetButton->setProperty("Tag", tag);
    PaintColorGlyph(TargetButton, PaletteColors[tag]);
    if (OnColorIndex) {
      // Posted: the main window's colour changes after this click returns.
      auto handler = OnColorIndex;
      // With no receiver set, the call goes through the application object. A receiver deleted
      // before delivery drops the posted call.
      QObject* receiver = Receiver ? Receiver.data() : QCoreApplication::instance();
      QMetaObject::invokeMethod(
          receiver, [handler, tag] { handler(tag); }, Qt::QueuedConnection);
    }
  }
  if (TargetPanel) SetPanelColor(TargetPanel, PanelColorValue(chosen), tag);
  *m_chosen = true;
  // Closing destroys the popup: restart the timer first, as nothing may touch
  // it afterwards.
  m_timer->start();
  close();
}

bool ColorPopup::ExecModal() {
  // The popup frees itself when it closes; the answer outlives it.
  std::shared_ptr<bool> chosen = m_chosen;
  QEventLoop loop;
  // The loop runs until the popup is destroyed, so a popup closed without a pick returns false.
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  // Application-modal, so the rest of the program takes no input while the loop runs.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  loop.exec();
  return *chosen;
}

ColorPopup* OpenColorPopup(QWidget* main_window, QAbstractButton* button,
                           const ColorPopupLinks& links, QString* error) {
  if (links.commit_pending) links.commit_pending();
  // An open popup is raised and returned, and no settings are read.
  if (auto* open = FindPalette<ColorPopup>(main_window, ColorPopup::kObjectName)) {
    open->raise();
    return open;
  }
  const QPoint corner = CornerInWindow(button, main_window);
  int left = -1;
  int top = 0;
  QString message;
  // -1 for the left position means no stored place, and the popup opens at the button's corner.
  if (!ReadPositionSetting(setting_keys::kColorPopupLeft, setting_keys::kDefaultPopupLeft, left,
                           message)) {
    if (error) *error = message;
    return nullptr;
  }
  // When a place is stored, top and left are read again and used instead of the corner.
  if (left != -1) {
    if (!ReadPositionSetting(setting_keys::kColorPopupTop, setting_keys::kDefaultPopupPosition, top,
                             message) ||
        !ReadPositionSetting(setting_keys::kColorPopupLeft, setting_keys::kDefaultPopupPosition,
                             left, message)) {
      if (error) *error = message;
      return nullptr;
    }
  }
  auto* popup = new ColorPopup(main_window);
  popup->TargetButton = button;
  popup->OnColorIndex = links.color_index;
  // Queued colour calls are delivered through the main window, and are dropped if it is gone.
  popup->Receiver = main_window;
  popup->MoveTo(left == -1 ? corner : QPoint(left, top));
  popup->show();
  popup->raise();
  return popup;
}

bool PickPaletteColor(QWidget* panel) {
  // With no parent the popup is top-level, so MoveTo below takes screen coordinates.
  auto* popup = new ColorPopup(nullptr);
  // The timer is stopped so the modal popup does not close on its own while the pointer is away.
  popup->CloseTimer()->stop();
  popup->TargetPanel = panel;
  if (panel) popup->MoveTo(panel->mapToGlobal(QPoint(0, 0)));
  // Blocks until the popup closes, then reports whether a swatch was chosen.
  return popup->ExecModal();
}

}  // namespace morvelo::app
