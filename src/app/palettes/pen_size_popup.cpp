/*
 * Builds the pen-size popup and opens it from the pen-size command. The constructor stacks eight
 * size buttons in the client area and starts a repeating two-second timer; each tick closes the
 * popup when ContainsGlobal says the mouse is outside it. A button click goes through ChooseSize,
 * which marks the button, calls OnEnableTablet with false, repaints the target button's glyph,
 * hands the size on and closes. OpenPenSizePopup raises a popup already found among the main
 * window's direct children, or reads the position settings and places a new one.
 */
#include "app/palettes/pen_size_popup.h"

#include <QAbstractButton>
#include <QCursor>
#include <QPushButton>
#include <QTimer>

#include "app/palettes/palette_glyphs.h"
#include "core/system/setting_keys.h"

namespace morvelo::app {

PenSizePopup::PenSizePopup(QWidget* parent)
    : PaletteWindow(parent, kObjectName, QStringLiteral("画笔类型"), QSize(155, 227)) {
  for (int n = 1; n <= 8; ++n) {
    auto* button = new QPushButton(QString::number(n), ClientArea());
    button->setObjectName(QStringLiteral("sizeButton%1").arg(n));
    button->setProperty("Tag", n);
    // Buttons are 26 high with no gap: size 3 sits at y 59 and size 8 at y 189, ending at 215
    // inside the 227-high client area.
    button->setGeometry(6, 7 + 26 * (n - 1), 142, 26);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 0px;"));
    PaintSizeSample(button, n);
    connect(button, &QPushButton::clicked, this, [this, n] { ChooseSize(n); });
    m_buttons.push_back(button);
  }
  m_timer = new QTimer(this);
  m_timer->setInterval(2000);
  connect(m_timer, &QTimer::timeout, this, &PenSizePopup::CheckPointerLeft);
  m_timer->start();
}

void PenSizePopup::CheckPointerLeft() {
  if (!ContainsGlobal(QCursor::pos())) close();
}

void PenSizePopup::MarkChosenButton(int size) {
  for (QPushButton* button : m_buttons) button->setFlat(false);
  if (QPushButton* chosen = SizeButton(size)) chosen->setFlat(true);
}

void PenSizePopup::ChooseSize(int size) {
  // Sizes outside 1..8 have no button and are ignored, so the popup stays open.
  if (size < 1 || size > 8) return;
  m_timer->stop();
  MarkChosenButton(size);
  if (OnEnableTablet) OnEnableTablet(false);
  raise();
  if (TargetButton) {
    PaintSizeGlyph(TargetButton, size);
    // Sent, not posted: the size is in force before the popup goes on.
    if (OnPenSize) OnPenSize(size);
  }
  m_timer->start();
  close();
}

PenSizePopup* OpenPenSizePopup(QWidget* main_window, QAbstractButton* button,
                               const PenSizePopupLinks& links, QString* error) {
  // Pending work is committed first, even when an open popup is only raised.
  if (links.commit_pending) links.commit_pending();
  if (auto* open = FindPalette<PenSizePopup>(main_window, PenSizePopup::kObjectName)) {
    open->raise();
    return open;
  }
  const QPoint corner = CornerInWindow(button, main_window);
  int left = -1;
  int top = 0;
  QString message;
  if (!ReadPositionSetting(setting_keys::kPenSizePopupLeft, setting_keys::kDefaultPopupLeft, left,
                           message)) {
    if (error) *error = message;
    return nullptr;
  }
  // A left of -1 means no saved place; only with a saved left are the top and left read, and both
  // must be numbers.
  if (left != -1 && (!ReadPositionSetting(setting_keys::kPenSizePopupTop,
                                          setting_keys::kDefaultPopupPosition, top, message) ||
                     !ReadPositionSetting(setting_keys::kPenSizePopupLeft,
                                          setting_keys::kDefaultPopupPosition, left, message))) {
    if (error) *error = message;
    return nullptr;
  }
  auto* popup = new PenSizePopup(main_window);
  popup->TargetButton = button;
  popup->OnPenSize = links.pen_size;
  popup->OnEnableTablet = links.enable_tablet;
  if (left == -1) {
    const int button_width = button ? button->width() : 0;
    // Right edges line up: a button 40 wide at x 400 and a popup 160 wide give x 280.
    popup->MoveTo(QPoint(corner.x() + button_width - popup->width(), corner.y()));
  } else {
    popup->MoveTo(QPoint(left, top));
  }
  popup->show();
  popup->raise();
  return popup;
}

}  // namespace morvelo::app
