/*
 * Builds the borderless start and about window: SVG art with texts drawn over it, a version label,
 * a logo, two underlined link labels and two invisible buttons over the head band. A timer first
 * fires 1 ms after StartTimer to take the focus and arm itself, then every 2 s closes the window
 * once the mouse is outside it. A release on the picture closes the window; the link labels call
 * the callbacks in Links and turn red while hovered. closeEvent turns every close into
 * on_close_request plus an 800 ms opacity fade, after which the window hides and m_faded lets any
 * later close through.
 */
#include "app/start_screen.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QUrl>

#include "app/svg_pictures.h"
#include "app/web_links.h"
#include "core/system/utilities.h"

namespace morvelo::app {

namespace {

// The art's size in device-independent pixels; the window is fixed to it, and every child placed
// by hand uses coordinates inside it.
constexpr int kPictureWidth = 675;
constexpr int kPictureHeight = 459;

}  // namespace

QIcon ApplicationIcon() { return SvgIcon(QStringLiteral("icons/application")); }

QPixmap StartPicture(qreal device_pixel_ratio) {
  QPixmap pixmap = RenderSvgPicture(QStringLiteral("pictures/start_screen"),
                                    QSize(kPictureWidth, kPictureHeight), device_pixel_ratio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // The two marks on the head band the invisible buttons lie over.
  QFont mark(QStringLiteral("宋体"));
  mark.setPixelSize(26);
  mark.setBold(true);
  p.setFont(mark);
  p.setPen(QColor(240, 220, 170));
  p.drawText(QRect(38, 32, 143, 55), Qt::AlignCenter, QStringLiteral("Vornel"));
  mark.setPixelSize(20);
  p.setFont(mark);
  p.setPen(Qt::white);
  p.drawText(QRect(186, 32, 101, 55), Qt::AlignCenter, QString::fromUtf8("书法大师"));

  QFont title(QStringLiteral("楷体_GB2312"));
  title.setPixelSize(58);
  p.setFont(title);
  p.setPen(QColor(30, 30, 30));
  p.drawText(QRect(300, 150, 360, 80), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("书法大师"));
  QFont sub(QStringLiteral("宋体"));
  sub.setPixelSize(16);
  p.setFont(sub);
  p.setPen(QColor(90, 70, 50));
  p.drawText(QRect(300, 232, 360, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("笔随心动 · 压感手绘板书写"));

  // The words of the red seal.
  QFont seal(QStringLiteral("楷体_GB2312"));
  seal.setPixelSize(22);
  p.setFont(seal);
  p.setPen(QColor(252, 240, 230));
  // The newline stacks the two characters one above the other inside the 56 x 56 seal square.
  p.drawText(QRectF(560, 270, 56, 56), Qt::AlignCenter, QString::fromUtf8("墨\n韵"));
  return pixmap;
}

StartScreen::StartScreen(Links links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_links(std::move(links)) {
  setObjectName("startScreen");
  setWindowTitle(QString::fromUtf8("关于(Vornel书法大师)"));
  setFixedSize(kPictureWidth, kPictureHeight);
  setFont(QFont(QStringLiteral("宋体")));

  m_picture = new QLabel(this);
  m_picture->setObjectName("startPicture");
  m_picture->setPixmap(StartPicture(devicePixelRatio()));
  m_picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  // The filter catches a mouse release on the picture and closes the window, since the label
  // itself would not.
  m_picture->installEventFilter(this);

  auto* version = new QLabel(QString::fromStdString("V" + GetFileVersionText()), this);
  version->setObjectName("version");
  QFont version_font(QStringLiteral("宋体"));
  version_font.setPixelSize(14);
  version_font.setBold(true);
  version->setFont(version_font);
  version->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
  // Placed just right of the 32 x 32 logo, which spans x 488 to 520.
  version->move(524, 81);
  version->adjustSize();

  auto* logo = new QLabel(this);
  logo->setObjectName("logo");
  logo->setPixmap(ApplicationIcon().pixmap(QSize(32, 32), devicePixelRatio()));
  logo->setGeometry(488, 72, 32, 32);
  logo->setAlignment(Qt::AlignCenter);

  m_driver_link = MakeLink("driverDownloadLink",
                           QString::fromUtf8("Vornel手绘板驱动程序下载安装，单击这里。"), 265, 334);
  m_registry_link =
      MakeLink("tabletRegistryLink",
               QString::fromUtf8("Windows7以上操作系统，如果碰到写字时卡，请单击这里下载初始化。"),
               265, 358);
  // Each link icon sits 17 pixels left of its link label, at roughly the label's height.
  for (auto [name, y] :
       {std::pair{"driverDownloadIcon", 332}, std::pair{"tabletRegistryIcon", 355}}) {
    auto* icon = new QLabel(this);
    icon->setObjectName(name);
    icon->setPixmap(
        RenderSvgPicture(QStringLiteral("icons/link"), QSize(16, 16), devicePixelRatio()));
    icon->setGeometry(248, y, 16, 16);
  }

  const struct {
    const char* name;
    QRect geometry;
    QString address;
  } buttons[] = {{"companySiteButton", QRect(38, 32, 143, 55), CompanySiteUrl()},
                 {"productSiteButton", QRect(186, 32, 101, 55), ProductSiteUrl()}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(this);
    button->setObjectName(b.name);
    button->setFlat(true);
    button->setGeometry(b.geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // The address is copied into the lambda, because `buttons` is a local array that is gone once
    // the constructor returns.
    const QString address = b.address;
    connect(button, &QPushButton::clicked, this, [address] { OpenWebAddress(address); });
  }

  // TimerTick raises the interval to 2000 ms, so StartTimer sets it back to 1 ms before each
  // start.
  m_timer.setInterval(1);
  connect(&m_timer, &QTimer::timeout, this, &StartScreen::TimerTick);
}

QLabel* StartScreen::MakeLink(const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  font.setUnderline(true);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
  label->setCursor(Qt::PointingHandCursor);
  label->move(x, y);
  label->adjustSize();
  label->installEventFilter(this);
  return label;
}

void StartScreen::StartTimer() {
  m_timer.setInterval(1);
  m_timer.start();
}

void StartScreen::TimerTick() {
  // From here on each tick waits 2 s; the first tick never closes, because m_armed is still false,
  // and only takes the focus and arms.
  m_timer.setInterval(2000);
  // The cursor's global position is mapped into window coordinates and tested against the whole
  // window rectangle.
  if (m_armed && !rect().contains(mapFromGlobal(QCursor::pos()))) {
    m_timer.stop();
    close();
    return;
  }
  activateWindow();
  setFocus();
  m_armed = true;
}

bool StartScreen::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  // Only the two link labels get hover colours and callbacks; other watched objects fall through
  // to the base filter.
  const bool is_link = label && (label == m_driver_link || label == m_registry_link);
  if (event->type() == QEvent::MouseButtonRelease) {
    // Returning true consumes the release, so the picture label does nothing further with it.
    if (watched == m_picture) {
      close();
      return true;
    }
    if (label == m_driver_link && m_links.driver_download) m_links.driver_download();
    if (label == m_registry_link && m_links.registry_init) m_links.registry_init();
    // Unset callbacks are skipped, but a release on a link is still consumed.
    if (is_link) return true;
  } else if (is_link && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    label->setStyleSheet(event->type() == QEvent::Enter
                             ? QStringLiteral("color: red; background: transparent;")
                             : QStringLiteral("color: blue; background: transparent;"));
  }
  return QWidget::eventFilter(watched, event);
}

// Does nothing with the press and leaves it accepted, so it does not travel on to a parent widget.
void StartScreen::mousePressEvent(QMouseEvent*) {}

void StartScreen::closeEvent(QCloseEvent* event) {
  // Only the end of the fade sets m_faded, so every close until then goes the long way below.
  if (m_faded) {
    event->accept();
    return;
  }
  // Ignoring the event keeps the window on screen while it fades.
  event->ignore();
  // Further closes during the fade are ignored and do not run on_close_request again.
  if (m_closing) return;  // already fading
  {
    m_closing = true;
    m_timer.stop();
    if (m_links.on_close_request) m_links.on_close_request();
  }
  // Fade out over 800 ms, then close for real.
  auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
  fade->setDuration(800);
  fade->setStartValue(windowOpacity());
  fade->setEndValue(0.0);
  // The window goes when the 800 ms are over, whether or not the platform
  // could show the fade (a desktop without compositing cannot).
  QTimer::singleShot(800, this, [this] {
    m_faded = true;
    hide();
    // The accepting branch is never reached through close() here, so a window marked
    // WA_DeleteOnClose is deleted explicitly.
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
  });
  // The animation frees itself when it stops; as a child of the window it also goes with it.
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace morvelo::app
