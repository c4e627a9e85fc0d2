#include "app/start_screen.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QUrl>

#include "app/web_links.h"
#include "core/system/utilities.h"

namespace morvelo::app {

namespace {

constexpr int kPictureWidth = 675;
constexpr int kPictureHeight = 459;

QPixmap LinkIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 200));
  p.drawEllipse(QRectF(1, 1, 14, 14));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 4), QPointF(8, 10));
  p.drawLine(QPointF(5, 8), QPointF(8, 11));
  p.drawLine(QPointF(11, 8), QPointF(8, 11));
  return pixmap;
}

}  // namespace

QPixmap ApplicationIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(178, 34, 34));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  QFont font(QStringLiteral("楷体_GB2312"));
  font.setPixelSize(24);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::fromUtf8("书"));
  return pixmap;
}

QPixmap StartPicture() {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient paper(0, 0, 0, kPictureHeight);
  paper.setColorAt(0, QColor(252, 248, 236));
  paper.setColorAt(1, QColor(236, 226, 200));
  p.fillRect(pixmap.rect(), paper);

  // The head band with the two marks the invisible buttons lie over.
  p.fillRect(QRect(0, 0, kPictureWidth, 110), QColor(40, 52, 74));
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

  // A few strokes of ink as the brush leaves them.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(25, 25, 30, 230));
  QPainterPath stroke;
  stroke.moveTo(60, 250);
  stroke.cubicTo(160, 215, 300, 230, 420, 240);
  stroke.cubicTo(330, 252, 200, 255, 70, 262);
  stroke.closeSubpath();
  p.drawPath(stroke);
  QPainterPath down;
  down.moveTo(250, 150);
  down.cubicTo(262, 200, 258, 260, 240, 310);
  down.cubicTo(250, 262, 248, 205, 238, 152);
  down.closeSubpath();
  p.drawPath(down);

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

  // The red seal.
  p.setBrush(QColor(178, 34, 34));
  p.drawRoundedRect(QRectF(560, 270, 56, 56), 4, 4);
  QFont seal(QStringLiteral("楷体_GB2312"));
  seal.setPixelSize(22);
  p.setFont(seal);
  p.setPen(QColor(252, 240, 230));
  p.drawText(QRectF(560, 270, 56, 56), Qt::AlignCenter, QString::fromUtf8("墨\n韵"));
  p.setPen(QColor(180, 160, 130));
  p.setBrush(Qt::NoBrush);
  p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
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
  m_picture->setPixmap(StartPicture());
  m_picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  m_picture->installEventFilter(this);

  auto* version = new QLabel(QString::fromStdString("V" + GetFileVersionText()), this);
  version->setObjectName("version");
  QFont version_font(QStringLiteral("宋体"));
  version_font.setPixelSize(14);
  version_font.setBold(true);
  version->setFont(version_font);
  version->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
  version->move(524, 81);
  version->adjustSize();

  auto* logo = new QLabel(this);
  logo->setObjectName("logo");
  logo->setPixmap(ApplicationIcon());
  logo->setGeometry(488, 72, 32, 32);
  logo->setAlignment(Qt::AlignCenter);

  m_driver_link = MakeLink("driverDownloadLink",
                           QString::fromUtf8("Vornel手绘板驱动程序下载安装，单击这里。"), 265, 334);
  m_registry_link =
      MakeLink("tabletRegistryLink",
               QString::fromUtf8("Windows7以上操作系统，如果碰到写字时卡，请单击这里下载初始化。"),
               265, 358);
  for (auto [name, y] :
       {std::pair{"driverDownloadIcon", 332}, std::pair{"tabletRegistryIcon", 355}}) {
    auto* icon = new QLabel(this);
    icon->setObjectName(name);
    icon->setPixmap(LinkIcon());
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
    const QString address = b.address;
    connect(button, &QPushButton::clicked, this, [address] { OpenWebAddress(address); });
  }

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
  m_timer.setInterval(2000);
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
  const bool is_link = label && (label == m_driver_link || label == m_registry_link);
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == m_picture) {
      close();
      return true;
    }
    if (label == m_driver_link && m_links.driver_download) m_links.driver_download();
    if (label == m_registry_link && m_links.registry_init) m_links.registry_init();
    if (is_link) return true;
  } else if (is_link && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    label->setStyleSheet(event->type() == QEvent::Enter
                             ? QStringLiteral("color: red; background: transparent;")
                             : QStringLiteral("color: blue; background: transparent;"));
  }
  return QWidget::eventFilter(watched, event);
}

void StartScreen::mousePressEvent(QMouseEvent*) {}

void StartScreen::closeEvent(QCloseEvent* event) {
  if (m_faded) {
    event->accept();
    return;
  }
  event->ignore();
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
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace morvelo::app
