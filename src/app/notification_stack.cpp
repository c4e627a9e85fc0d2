/*
 * NotificationStack places each NotificationWindow against the primary screen's work area on the
 * taskbar side, each new one further from the taskbar while others stay open. A window animates
 * itself: the slide timer grows its visible extent, the single-shot stay timer holds it, then the
 * slide timer shrinks it until it closes. Closing or destruction runs Detach once, which calls
 * Closed so the stack lowers its count and drops the window.
 */
#include "app/notification_stack.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/svg_pictures.h"

namespace morvelo::app {

namespace {

const QColor kGradientTop(153, 204, 255);

}  // namespace

// Checks top, then left, then right; when the work area is inset on two sides, only the earlier
// one is reported.
TaskbarEdge TaskbarEdgeOf(const QRect& screen, const QRect& work) {
  if (work.top() > screen.top()) return TaskbarEdge::Top;
  if (work.left() > screen.left()) return TaskbarEdge::Left;
  if (work.right() < screen.right()) return TaskbarEdge::Right;
  return TaskbarEdge::Bottom;
}

// Carriage returns in the text become line feeds, so the label breaks lines there.
NotificationWindow::NotificationWindow(NotificationStack& owner, const QString& title,
                                       const QString& text, TaskbarEdge edge,
                                       const QRect& final_geometry)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_owner(owner),
      m_edge(edge),
      m_final(final_geometry),
      m_title(new QLabel(title, this)),
      m_text(new QLabel(QString(text).replace('\r', '\n'), this)) {
  setObjectName("notification");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(m_final.size());
  QFont title_font(QStringLiteral("宋体"));
  title_font.setPixelSize(12);
  title_font.setBold(true);
  m_title->setFont(title_font);
  m_title->move(48, 8);
  m_title->adjustSize();
  QFont text_font(QStringLiteral("宋体"));
  text_font.setPixelSize(12);
  m_text->setFont(text_font);
  m_text->setWordWrap(true);
  m_text->setAlignment(Qt::AlignCenter);
  const int text_width = m_final.width() - 15;
  m_text->setFixedWidth(text_width);
  m_text->adjustSize();
  // Centred in the panel, but never over the title line; a text too long for
  // the rest of the panel is cut at its bottom.
  constexpr int kBelowTitle = 26;
  // For the 121-pixel panel, room is 89: a 40-pixel text sits at y = 40, and an 89-pixel one at y
  // = 26.
  const int room = m_final.height() - kBelowTitle - 6;
  if (m_text->height() > room) m_text->setFixedHeight(room);
  m_text->move((m_final.width() - text_width) / 2,
               std::max(kBelowTitle, (m_final.height() - m_text->height()) / 2));
  m_text->installEventFilter(this);

  m_slide_timer.setInterval(NotificationStack::kSlideMilliseconds);
  connect(&m_slide_timer, &QTimer::timeout, this, &NotificationWindow::SlideStep);
  m_stay_timer.setSingleShot(true);
  m_stay_timer.setInterval(NotificationStack::kShowMilliseconds);
  connect(&m_stay_timer, &QTimer::timeout, this, [this] {
    m_growing = false;
    m_slide_timer.start();
  });
}

NotificationWindow::~NotificationWindow() { Detach(); }

// Reports to the owner only once, though both close and destruction call here; stopping the timers
// keeps SlideStep from firing afterwards.
void NotificationWindow::Detach() {
  if (m_detached) return;
  m_detached = true;
  m_slide_timer.stop();
  m_stay_timer.stop();
  m_owner.Closed(this);
}

void NotificationWindow::closeEvent(QCloseEvent* event) {
  // The open count drops when the window closes, not when it is freed later.
  Detach();
  QWidget::closeEvent(event);
}

QString NotificationWindow::Text() const { return m_text->text(); }

void NotificationWindow::SlideOut() {
  m_growing = true;
  SetExtent(1);
  show();
  m_slide_timer.start();
}

// Bottom keeps the bottom on the resting line: resting rows 100 to 220 with extent 10 give a top
// of 211, and the mask shows the first 10 rows. Top and Left keep the resting corner.
void NotificationWindow::SetExtent(int extent) {
  m_extent = extent;
  QRect r = m_final;
  switch (m_edge) {
    case TaskbarEdge::Bottom:
      r.setTop(m_final.bottom() - extent + 1);
      break;
    case TaskbarEdge::Right:
      r.setLeft(m_final.right() - extent + 1);
      break;
    case TaskbarEdge::Top:
      r.setHeight(extent);
      break;
    case TaskbarEdge::Left:
      r.setWidth(extent);
      break;
  }
  // The window keeps its full size and only its visible part changes, so
  // the labels do not reflow while sliding.
  const bool vertical = m_edge == TaskbarEdge::Bottom || m_edge == TaskbarEdge::Top;
  move(r.topLeft());
  setMask(vertical ? QRegion(0, 0, m_final.width(), extent)
                   : QRegion(0, 0, extent, m_final.height()));
}

// Ticks of 25 ms add or remove 10 pixels: a 121-pixel panel grows 1, 11, … 111, then on the
// twelfth tick snaps to full and starts the stay; shrinking closes on the tick after reaching 1.
void NotificationWindow::SlideStep() {
  const bool vertical = m_edge == TaskbarEdge::Bottom || m_edge == TaskbarEdge::Top;
  const int full = vertical ? m_final.height() : m_final.width();
  if (m_growing) {
    if (m_extent + NotificationStack::kSlideStep >= full) {
      m_slide_timer.stop();
      SetExtent(full);
      clearMask();
      move(m_final.topLeft());
      m_stay_timer.start();
      return;
    }
    SetExtent(m_extent + NotificationStack::kSlideStep);
  } else {
    if (m_extent - NotificationStack::kSlideStep <= 0) {
      m_slide_timer.stop();
      close();
      return;
    }
    SetExtent(m_extent - NotificationStack::kSlideStep);
  }
}

bool NotificationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_text && event->type() == QEvent::MouseButtonRelease) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void NotificationWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int h = height();
  for (int y = 0; y < h; ++y) {
    // Rows blend from kGradientTop toward white; for red 153 and h 121, row 60 gets 153 + 60 × 102
    // / 121 ≈ 204.
    auto channel = [&](int top, int bottom) {
      return int(std::lround(top + double(y) * (bottom - top) / h));
    };
    p.setPen(QColor(channel(kGradientTop.red(), 255), channel(kGradientTop.green(), 255),
                    channel(kGradientTop.blue(), 255)));
    p.drawLine(0, y, width() - 1, y);
  }
  p.drawPixmap(
      8, 8,
      RenderSvgPicture(QStringLiteral("icons/notification"), QSize(32, 32), devicePixelRatio()));
  // The lowered bevel and the strip along the bottom.
  p.setPen(QColor(120, 150, 190));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawRect(rect().adjusted(1, 1, -2, -2));
  p.fillRect(QRect(2, h - 5, width() - 4, 3), QColor(100, 150, 220));
}

NotificationStack::NotificationStack(QObject* parent) : QObject(parent) {}

NotificationStack::~NotificationStack() {
  // Iterates a copy, because deleting a window runs Detach, which removes it from the list;
  // deleting a null QPointer does nothing.
  const auto open = m_notifications;
  for (const QPointer<NotificationWindow>& window : open) delete window.data();
}

void NotificationStack::ShowNotification() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const TaskbarEdge edge = TaskbarEdgeOf(screen->geometry(), work);
  // A moved taskbar resets the count, so windows at the old positions no longer block new ones.
  if (!m_edge_known || edge != m_edge) {
    m_open_count = 0;
    m_edge = edge;
    m_edge_known = true;
  }
  // The offset returns to zero only when nothing is open. Otherwise room is checked: on work rows
  // 0 to 1039, offsets 0 to 861 fit eight windows, and a ninth needs 984 + 123 = 1107 rows and is
  // dropped.
  if (m_open_count <= 0) {
    m_offset = 0;
  } else {
    const int needed = m_offset + kHeight + kTaskbarDistance;
    const bool room = edge == TaskbarEdge::Top ? work.bottom() + 1 >= needed
                                               : work.bottom() + 1 - needed >= work.top();
    if (!room) return;
  }
  ++m_open_count;
  // Rests 16 pixels from the side edge and 2 from the taskbar; a work bottom of 1039 and an offset
  // of 0 give top = 917.
  int left = work.right() + 1 - kWidth - kEdgeDistance;
  int top = work.bottom() + 1 - kTaskbarDistance - kHeight - m_offset;
  if (edge == TaskbarEdge::Top) top = work.top() + kTaskbarDistance + m_offset;
  if (edge == TaskbarEdge::Left) left = work.left() + kEdgeDistance;
  auto* window =
      new NotificationWindow(*this, Title, Text, edge, QRect(left, top, kWidth, kHeight));
  m_notifications.append(window);
  m_offset += kHeight + kGap;
  window->SlideOut();
}

void NotificationStack::CloseAll() {
  const auto open = m_notifications;
  for (const QPointer<NotificationWindow>& window : open) {
    if (window) window->close();
  }
}

void NotificationStack::Closed(NotificationWindow* window) {
  // Guarded because windows opened before an edge reset still report here when they close.
  if (m_open_count > 0) --m_open_count;
  m_notifications.removeAll(window);
}

}  // namespace morvelo::app
