// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed pictures (tool icons, cursors, the application icon, the start
// screen) come from SVG resources and are drawn at the screen's full pixel
// density: the whole test runs at a screen scale of 2.
#include <QApplication>
#include <QCursor>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/cursor_table.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/notification_stack.h"
#include "app/progress_window.h"
#include "app/start_screen.h"
#include "app/svg_pictures.h"
#include "app/web_links.h"

using namespace morvelo::app;

namespace {

constexpr qreal kScale = 2.0;

// Pixels of `image` whose alpha is at least half.
int OpaquePixels(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) count += qAlpha(argb.pixel(x, y)) >= 128;
  return count;
}

// Whether some pixel within `radius` device pixels of `at` is opaque.
bool OpaqueNear(const QImage& image, QPoint at, int radius) {
  for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    for (int x = at.x() - radius; x <= at.x() + radius; ++x)
      if (image.valid(x, y) && qAlpha(image.pixel(x, y)) >= 128) return true;
  return false;
}

}  // namespace

class SvgPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void everyPictureRendersAtDeviceResolution();
  void everyToolButtonIconIsDrawnAtDeviceResolution();
  void shellWidgetsFindTheirPictures();
  void cursorsAreDrawnAtDeviceResolutionWithTheirTips_data();
  void cursorsAreDrawnAtDeviceResolutionWithTheirTips();
  void applicationIconAndStartPicture();
  void unknownNamesGiveNothing();

 private:
  QTemporaryDir m_config;
  QTemporaryDir m_data;
};

void SvgPicturesTest::initTestCase() {
  QCOMPARE(qApp->devicePixelRatio(), kScale);
  qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
  SetMessageResponder([](const QString&) { return QMessageBox::No; });
  SetWebAddressOpener([](const QString&) {});
}

// A picture the program names but the resources lack fails the test.
void SvgPicturesTest::init() { QTest::failOnWarning(QRegularExpression("^no picture ")); }

void SvgPicturesTest::everyPictureRendersAtDeviceResolution() {
  int pictures = 0;
  for (const QString& root : {QStringLiteral(":/icons"), QStringLiteral(":/pictures")}) {
    QDirIterator it(root, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString name = it.next().mid(2).chopped(4);  // ":/x/y.svg" -> "x/y"
      const QPixmap pixmap = RenderSvgPicture(name, QSize(24, 24), kScale);
      QVERIFY2(pixmap.size() == QSize(48, 48), qPrintable(name));
      QVERIFY2(OpaquePixels(pixmap.toImage()) > 20, qPrintable(name));
      ++pictures;
    }
  }
  QVERIFY(pictures > 40);
}

void SvgPicturesTest::everyToolButtonIconIsDrawnAtDeviceResolution() {
  MainWindow window({});
  QList<QToolButton*> buttons = window.findChildren<QToolButton*>();
  // Qt's own buttons (a menu bar's extension arrow) are the style's business.
  buttons.removeIf([](QToolButton* b) { return b->objectName().startsWith("qt_"); });
  QVERIFY(buttons.size() > 30);
  for (QToolButton* button : buttons) {
    // Most buttons show an SVG picture; the colour, pen-size and shape-sample
    // glyphs are painted in code from the current colour, size and fill.
    const QIcon icon = button->icon();
    QVERIFY2(!icon.isNull(), qPrintable(button->objectName()));
    const QPixmap pixmap = icon.pixmap(button->iconSize(), kScale);
    QVERIFY2(pixmap.size() == button->iconSize() * kScale, qPrintable(button->objectName()));
    QVERIFY2(OpaquePixels(pixmap.toImage()) > 20, qPrintable(button->objectName()));
  }
}

void SvgPicturesTest::cursorsAreDrawnAtDeviceResolutionWithTheirTips_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<bool>("ink_at_hot_spot");
  QTest::newRow("eraser") << kCursorEraser << true;
  QTest::newRow("pencil") << kCursorPen << true;
  QTest::newRow("busy") << kCursorBusy << true;
  QTest::newRow("square eraser, hollow") << kCursorEraser20 << false;
  QTest::newRow("brush pen") << kCursorBrushPen << true;
  QTest::newRow("fountain pen") << kCursorFountainPen << true;
  QTest::newRow("colour fill") << kCursorColorFill << true;
}

void SvgPicturesTest::cursorsAreDrawnAtDeviceResolutionWithTheirTips() {
  QFETCH(int, number);
  QFETCH(bool, ink_at_hot_spot);
  RegisterCursors();
  QVERIFY(IsCursorRegistered(number));
  const QCursor cursor = CursorFromTable(number);
  QCOMPARE(cursor.shape(), Qt::BitmapCursor);
  const QPixmap pixmap = cursor.pixmap();
  QCOMPARE(pixmap.size(), QSize(64, 64));
  QCOMPARE(pixmap.devicePixelRatio(), kScale);
  const QImage image = pixmap.toImage();
  QVERIFY(OpaquePixels(image) > 100);
  // The hot spot is given in the picture's own 32 x 32 units; the tip it
  // names is drawn there at twice the density.
  const QPoint hot_spot = cursor.hotSpot();
  QVERIFY(QRect(0, 0, 32, 32).contains(hot_spot));
  QCOMPARE(OpaqueNear(image, hot_spot * kScale, 2), ink_at_hot_spot);
}

void SvgPicturesTest::applicationIconAndStartPicture() {
  const QIcon icon = ApplicationIcon();
  for (int size : {16, 32, 48, 256}) {
    const QPixmap pixmap = icon.pixmap(QSize(size, size), kScale);
    QCOMPARE(pixmap.size(), QSize(size, size) * kScale);
    // The seal fills most of its square.
    QVERIFY(OpaquePixels(pixmap.toImage()) > pixmap.width() * pixmap.height() * 3 / 4);
  }
  const QPixmap start = StartPicture(kScale);
  QCOMPARE(start.size(), QSize(675, 459) * kScale);
  QCOMPARE(start.devicePixelRatio(), kScale);
  // The head band is dark, the paper below it light, the texts drawn over.
  const QImage image = start.toImage();
  QVERIFY(qGray(image.pixel(20, 20)) < 80);
  QVERIFY(qGray(image.pixel(20, 600)) > 200);
}

void SvgPicturesTest::shellWidgetsFindTheirPictures() {
  // The status bar's panel images, the notification's bubble and the
  // progress window's wait picture are drawn when the widgets paint.
  MainWindow window({});
  window.grab();
  NotificationStack notifications;
  notifications.ShowNotification();
  QVERIFY(!notifications.Notifications().isEmpty());
  notifications.Notifications().first()->grab();
  ProgressWindow progress;
  progress.grab();
}

void SvgPicturesTest::unknownNamesGiveNothing() {
  QTest::ignoreMessage(QtWarningMsg, "no picture :/icons/tools/no_such_tool.svg");
  QTest::ignoreMessage(QtWarningMsg, "no picture :/icons/tools/no_such_tool.svg");
  QVERIFY(SvgIcon("icons/tools/no_such_tool").isNull());
  QVERIFY(RenderSvgPicture("icons/tools/no_such_tool", QSize(24, 24), 1).isNull());
}

int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
  QApplication app(argc, argv);
  SvgPicturesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "svg_pictures_test.moc"
