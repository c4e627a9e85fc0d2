#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QTimer;

namespace morvelo::app {

// A small palette window that lives inside the main window's client area (a
// child widget, not a top-level window): a caption strip with a close box
// above a client area of a fixed size. Closing it destroys it, so every
// opening builds a fresh one. Without a parent it is a top-level tool window
// with the window manager's own caption instead.
class PaletteWindow : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 18;

  PaletteWindow(QWidget* parent, const QString& object_name, const QString& caption,
                QSize client_size);

  // The area below the caption; controls go here at fixed coordinates.
  QWidget* ClientArea() const { return m_client; }

  // Places the window so that its top-left corner is `point` in the
  // coordinates of its parent (or of the screen without parent).
  void MoveTo(QPoint point) { move(point); }

  // Whether the global point lies inside the client area.
  bool ContainsGlobal(QPoint global) const;

 private:
  QWidget* m_client;
};

// The top-left corner of `widget` in the client coordinates of `main_window`.
QPoint CornerInWindow(const QWidget* widget, const QWidget* main_window);

// The palette of `type` named `name` among the direct children of `owner`,
// or null.
template <typename T>
T* FindPalette(QWidget* owner, const QString& name) {
  return owner ? owner->findChild<T*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

// Reads a position setting strictly; a value that is not a decimal integer
// stops the opening with the conversion error's message.
bool ReadPositionSetting(const char* key, const char* default_value, int& value, QString& error);

// Shows `window` and runs a local event loop until it is hidden or destroyed:
// the modal run of a window that only hides itself when it closes.
void RunUntilHidden(QWidget* window);

}  // namespace morvelo::app
