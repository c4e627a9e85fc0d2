#pragma once

#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>

#include "app/palettes/palette_window.h"
#include "core/system/types.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QTimer;

namespace morvelo::app {

// The colour popup "颜色选择": the 40 table colours in 5 rows of 8, a strip
// showing the colour under the mouse, and a one-second timer that closes the
// popup once the mouse has left it.
//
// Tool-bar mode: a child of the main window; a click paints the target
// button's swatch and announces the colour type through `OnColorIndex`, which
// is always called queued (after the click has returned), as the colour
// travels as a posted message. Picker mode: a top-level modal window whose
// timer the caller stops; a click writes the index into the target panel's
// "Tag" property and its colour into the panel.
class ColorPopup : public PaletteWindow {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "colorPopup";

  explicit ColorPopup(QWidget* parent);

  QPointer<QAbstractButton> TargetButton;
  QPointer<QWidget> TargetPanel;
  // Receives the chosen colour type (queued); set with TargetButton.
  std::function<void(int color_index)> OnColorIndex;
  // The object the queued call is delivered through (the main window).
  QPointer<QObject> Receiver;

  QTimer* CloseTimer() const { return m_timer; }
  QLabel* ColorPanel(int index) const { return m_panels.value(index); }
  QFrame* HoverStrip() const { return m_panel_color; }

  // Runs one tick of the auto-close check now.
  void CheckPointerLeft();
  // A click on the panel of table index `index`.
  void ChooseColor(int index);
  // Runs the popup modally (picker mode) and returns whether a colour was
  // chosen.
  bool ExecModal();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVector<QLabel*> m_panels;
  QFrame* m_panel_color;
  QTimer* m_timer;
  std::shared_ptr<bool> m_chosen = std::make_shared<bool>(false);
};

// What the tool-bar opening needs from the main window.
struct ColorPopupLinks {
  std::function<void()> commit_pending;
  std::function<void(int color_index)> color_index;  // SetColorIndex, called queued
};

// The colour popup command: brings an open popup to the front, or opens a new
// one over `button` (or where "CBPF_l"/"CBPF_t" say). Returns the popup, or
// null when a position setting is not a number (then `error` holds the
// conversion message).
ColorPopup* OpenColorPopup(QWidget* main_window, QAbstractButton* button,
                           const ColorPopupLinks& links, QString* error = nullptr);

// Picker mode for a dialog's colour panel: a modal top-level popup at the
// panel's screen corner, timer stopped. Returns whether a colour was chosen;
// then the panel's "Tag" property holds the index and its colour the table
// colour.
bool PickPaletteColor(QWidget* panel);

// The table index a colour panel holds in its "Tag" property, and its colour.
int PanelTag(const QWidget* panel);
ColorRef PanelColorValue(const QWidget* panel);
void SetPanelColor(QWidget* panel, ColorRef color, int tag = -1);

}  // namespace morvelo::app
