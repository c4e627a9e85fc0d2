#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace morvelo::app {

class NotificationStack;

// Which edge of the screen the taskbar sits on.
enum class TaskbarEdge { Bottom, Top, Left, Right };

// One notification window: slides out of the taskbar side, stays five
// seconds, slides back and closes. A click on its text closes it at once.
class NotificationWindow : public QWidget {
  Q_OBJECT

 public:
  NotificationWindow(NotificationStack& owner, const QString& title, const QString& text,
                     TaskbarEdge edge, const QRect& final_geometry);
  ~NotificationWindow() override;

  // Shows it collapsed to one pixel and starts sliding out.
  void SlideOut();
  QString Text() const;
  bool IsSliding() const { return m_slide_timer.isActive(); }
  // Where the notification rests once it has slid out.
  QRect FinalGeometry() const { return m_final; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SlideStep();
  void Detach();
  void SetExtent(int extent);

  NotificationStack& m_owner;
  TaskbarEdge m_edge;
  QRect m_final;
  int m_extent = 1;
  bool m_growing = true;
  bool m_detached = false;
  QTimer m_slide_timer;
  QTimer m_stay_timer;
  QLabel* m_title;
  QLabel* m_text;
};

// The notification component of the main window: stacks notifications
// upwards from the taskbar corner of the screen, 123 pixels apart.
class NotificationStack : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 121;
  static constexpr int kEdgeDistance = 16;
  static constexpr int kTaskbarDistance = 2;
  static constexpr int kGap = 2;
  static constexpr int kShowMilliseconds = 5000;
  static constexpr int kSlideStep = 10;
  static constexpr int kSlideMilliseconds = 25;

  explicit NotificationStack(QObject* parent = nullptr);
  ~NotificationStack() override;

  QString Title;
  QString Text;

  // Shows one notification with Title and Text, if there is room.
  void ShowNotification();

  // Closes every open notification.
  void CloseAll();

  int OpenCount() const { return m_open_count; }
  const QList<QPointer<NotificationWindow>>& Notifications() const { return m_notifications; }

 private:
  friend class NotificationWindow;
  void Closed(NotificationWindow* window);

  int m_open_count = 0;
  int m_offset = 0;
  bool m_edge_known = false;
  TaskbarEdge m_edge = TaskbarEdge::Bottom;
  QList<QPointer<NotificationWindow>> m_notifications;
};

// Where the taskbar is, from the screen against its work area: the side
// where they differ; bottom when they are equal.
TaskbarEdge TaskbarEdgeOf(const QRect& screen, const QRect& work_area);

}  // namespace morvelo::app
