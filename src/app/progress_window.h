#pragma once

#include <QCursor>
#include <QString>
#include <QWidget>

class QLabel;
class QFrame;

namespace morvelo::app {

enum class ProgressWindowMode { Show, Close };

// The small wait window of long operations: one line of text with a light
// shadow above it, centred on the screen, always on top. Created on first use
// and then kept hidden for the rest of the run.
class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  ProgressWindow();

  void SetText(const QString& text);
  QString Text() const;
  QString ShadowText() const;
  // The cursor in force when the window was created; ProgressWindowMode::Close restores it.
  bool HadSavedCursor() const { return m_had_saved_cursor; }
  QCursor SavedCursor() const { return m_saved_cursor; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QFrame* m_panel;
  QLabel* m_label1;
  QLabel* m_label2;
  bool m_had_saved_cursor = false;
  QCursor m_saved_cursor;
};

// Shows the wait window with `text` (ProgressWindowMode::Show) or hides it and restores the
// cursor (ProgressWindowMode::Close). Errors on the way are swallowed: the caller goes on.
void SetProgressWindow(ProgressWindowMode mode, const QString& text = QString());

// The window, once made (for tests); null before the first call.
ProgressWindow* ProgressWindowOrNull();

}  // namespace morvelo::app
