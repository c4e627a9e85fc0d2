/*
 * Provides the frame shared by palette dialogs. With a parent it is a fixed-size child whose
 * client area sits below a self-drawn caption bar; without one it is a tool window. Helpers map a
 * widget's corner into the main window, read integer position settings strictly, and run a local
 * event loop until a window hides or is destroyed.
 */
#include "app/palettes/palette_window.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "core/system/settings_store.h"

namespace morvelo::app {

PaletteWindow::PaletteWindow(QWidget* parent, const QString& object_name, const QString& caption,
                             QSize client_size)
    : QFrame(parent) {
  setObjectName(object_name);
  setWindowTitle(caption);
  // Closing deletes the palette later, so a pointer to it is not usable once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont form_font(QStringLiteral("宋体"));
  form_font.setPixelSize(12);
  setFont(form_font);
  setAutoFillBackground(true);
  int top = 0;
  if (parent) {
    // Inside the main window the platform draws no caption: draw our own.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* bar = new QWidget(this);
    bar->setObjectName("captionBar");
    bar->setGeometry(0, 0, client_size.width(), kCaptionHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(10, 36, 106));
    pal.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(pal);
    auto* title = new QLabel(caption, bar);
    // White on the dark bar whatever palette the window hands down.
    title->setPalette(pal);
    title->setForegroundRole(QPalette::WindowText);
    title->setStyleSheet(QStringLiteral("color: white;"));
    // The title leaves 24 pixels on the right for the 16-pixel close box at width - 18. At width
    // 123 the box spans x 105 to 120.
    title->setGeometry(4, 0, client_size.width() - 24, kCaptionHeight);
    auto* close_box = new QToolButton(bar);
    close_box->setObjectName("closeBox");
    close_box->setText(QStringLiteral("×"));
    close_box->setAutoRaise(true);
    close_box->setStyleSheet(QStringLiteral("color: white;"));
    close_box->setGeometry(client_size.width() - 18, 1, 16, 16);
    connect(close_box, &QToolButton::clicked, this, &QWidget::close);
    top = kCaptionHeight;
  } else {
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);
  }
  m_client = new QWidget(this);
  m_client->setObjectName("clientArea");
  m_client->setGeometry(0, top, client_size.width(), client_size.height());
  // The outer height adds the caption height, so the client keeps exactly client_size.
  setFixedSize(client_size.width(), client_size.height() + top);
}

bool PaletteWindow::ContainsGlobal(QPoint global) const {
  // Only the client area counts; points on the caption bar or border are outside.
  return m_client->rect().contains(m_client->mapFromGlobal(global));
}

QPoint CornerInWindow(const QWidget* widget, const QWidget* main_window) {
  // A null widget or window gives (0, 0).
  if (!widget || !main_window) return QPoint();
  return widget->mapTo(main_window, QPoint(0, 0));
}

bool ReadPositionSetting(const char* key, const char* default_value, int& value, QString& error) {
  const std::string text = ReadSetting(key, default_value);
  Result<int> number = StrictToInt(text);
  // On a parse failure, value is left unchanged and error gets the parser's message.
  if (!number.ok()) {
    error = QString::fromStdString(number.error().message);
    return false;
  }
  value = *number;
  return true;
}

namespace {

class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : m_loop(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is passed on, not consumed; only the loop is told to quit.
    if (event->type() == QEvent::Hide) m_loop->quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* m_loop;
};

}  // namespace

void RunUntilHidden(QWidget* window) {
  if (!window) return;
  QEventLoop loop;
  HideWatcher watcher(&loop);
  QPointer<QWidget> guard(window);
  window->installEventFilter(&watcher);
  // A window may be destroyed rather than only hidden, so its destruction also ends the loop.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  window->raise();
  // A window that did not become visible, for example under a hidden parent, would never send
  // Hide, so the loop is skipped.
  if (window->isVisible()) loop.exec();
  // The guard is null when the window was destroyed during the loop, and then there is no filter
  // to remove.
  if (guard) guard->removeEventFilter(&watcher);
}

}  // namespace morvelo::app
