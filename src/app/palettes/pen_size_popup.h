#pragma once

#include <QPointer>
#include <QVector>
#include <functional>

#include "app/palettes/palette_window.h"

class QAbstractButton;
class QPushButton;
class QTimer;

namespace morvelo::app {

// The pen-size popup "画笔类型": eight buttons with bars 1 to 8 pixels thick,
// and a two-second timer that closes the popup once the mouse has left it.
// A click paints the target button's bar and hands the size to `OnPenSize`
// at once (a direct call: the main window uses the size before the popup
// closes).
class PenSizePopup : public PaletteWindow {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "penSizePopup";

  explicit PenSizePopup(QWidget* parent);

  QPointer<QAbstractButton> TargetButton;
  std::function<void(int size)> OnPenSize;   // SetPenSize
  std::function<void(bool)> OnEnableTablet;  // EnableTablet

  QTimer* CloseTimer() const { return m_timer; }
  QPushButton* SizeButton(int size) const { return m_buttons.value(size - 1); }

  void CheckPointerLeft();
  // A click on the button of `size` (1 to 8).
  void ChooseSize(int size);
  // Raises every size button, then sinks `size`'s.
  void MarkChosenButton(int size);

 private:
  QVector<QPushButton*> m_buttons;
  QTimer* m_timer;
};

struct PenSizePopupLinks {
  std::function<void()> commit_pending;
  std::function<void(int size)> pen_size;
  std::function<void(bool)> enable_tablet;
};

// The pen-size command: brings an open popup to the front, or opens a new one
// with its right edge on `button`'s right edge (or where "LSBPF_l"/"LSBPF_t"
// say). Null when a position setting is not a number (`error` says why).
PenSizePopup* OpenPenSizePopup(QWidget* main_window, QAbstractButton* button,
                               const PenSizePopupLinks& links, QString* error = nullptr);

}  // namespace morvelo::app
