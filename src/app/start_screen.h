#pragma once

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace morvelo::app {

// The borderless start picture. At start it stays while the mouse rests on it
// and closes at the first 2-second check that finds the mouse elsewhere; it
// also serves as the about box. Every close runs the close request the main
// window hands in (which makes the first blank canvas when none exists yet),
// then fades the window out.
class StartScreen : public QWidget {
  Q_OBJECT

 public:
  struct Links {
    std::function<void()> on_close_request;  // before the fade, every close
    std::function<void()> driver_download;   // "毛笔字书写驱动下载"
    std::function<void()> registry_init;     // the tablet registry download
  };

  explicit StartScreen(Links links, QWidget* parent = nullptr);

  // Starts watching the mouse: first tick after 1 ms, then every 2 s.
  void StartTimer();
  QTimer& CloseTimer() { return m_timer; }

  // The timer's work, callable directly: closes when armed and the mouse is
  // outside; otherwise takes the focus and arms.
  void TimerTick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* MakeLink(const char* name, const QString& text, int x, int y);

  Links m_links;
  QTimer m_timer;
  bool m_armed = false;
  bool m_closing = false;
  bool m_faded = false;
  QLabel* m_picture;
  QLabel* m_driver_link;
  QLabel* m_registry_link;
};

// The start picture, 675 x 459 device-independent pixels at
// `device_pixel_ratio`: its SVG art with the texts drawn over it.
QPixmap StartPicture(qreal device_pixel_ratio = 1.0);

// The application's icon, a red seal with "书", from its SVG picture.
QIcon ApplicationIcon();

}  // namespace morvelo::app
