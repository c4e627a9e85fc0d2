// The shell's own widgets: rulers, notifications and the progress window.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/notification_stack.h"
#include "app/progress_window.h"
#include "app/ruler.h"

using namespace morvelo::app;

class ShellWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void rulerTicksNumbersAndHairline();
  void taskbarEdgeFromWorkArea_data();
  void taskbarEdgeFromWorkArea();
  void notificationsStackAndClear();
  void notificationSlidesOutStaysAndCloses();
  void progressWindowTextsAndCursor();
};

void ShellWidgetsTest::rulerTicksNumbersAndHairline() {
  Ruler ruler(Ruler::Direction::Top);
  QFont font(QStringLiteral("宋体"));
  // A fixed 12-pixel font makes the ink of the numbers land in predictable columns.
  font.setPixelSize(12);
  ruler.setFont(font);
  ruler.resize(400, 22);
  // Repaint draws into the image returned by Picture(), so the ruler is tested without being
  // shown.
  ruler.Repaint();
  const QImage clean = ruler.Picture();
  const int h = 22;
  // Long ticks (7 pixels) every 50, short ones (5) every 10, from the bottom.
  QCOMPARE(clean.pixel(50, h - 7), qRgb(0, 0, 0));
  QCOMPARE(clean.pixel(10, h - 5), qRgb(0, 0, 0));
  QVERIFY(clean.pixel(10, h - 6) != qRgb(0, 0, 0));
  QVERIFY(clean.pixel(15, h - 1) != qRgb(0, 0, 0));
  // A number is written around 100 but none at 0.
  const int band_top = ruler.BandStart();
  // Reports whether any black pixel lies in columns x0 to x1 − 1 within the number band.
  auto inked = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      for (int y = band_top; y < ruler.BandEnd(); ++y)
        if (clean.pixel(x, y) == qRgb(0, 0, 0)) return true;
    return false;
  };
  QVERIFY(inked(92, 108));
  QVERIFY(!inked(1, 8));

  // Pointer at canvas x = 0: the hairline lies in column 2, inverted over the
  // band; moving it away restores the band exactly.
  ruler.SetHairLinePos(0 + 3);
  QCOMPARE(ruler.Picture().pixel(2, band_top + 1), qRgb(0, 0, 0));
  QCOMPARE(ruler.Picture().pixel(2, h - 1), clean.pixel(2, h - 1));
  ruler.SetHairLinePos(-1);
  QCOMPARE(ruler.Picture(), clean);
  // A repaint forgets the hairline.
  ruler.SetHairLinePos(120);
  ruler.Repaint();
  // Repaint drops the hairline: its position returns to -1 and the picture equals the clean one.
  QCOMPARE(ruler.HairLinePos(), -1);
  QCOMPARE(ruler.Picture(), clean);
}

void ShellWidgetsTest::taskbarEdgeFromWorkArea_data() {
  QTest::addColumn<QRect>("work");
  QTest::addColumn<int>("edge");
  // The screen is 1600 x 1000. The side where the work area falls short gives the taskbar edge; an
  // unchanged work area counts as bottom.
  const QRect screen(0, 0, 1600, 1000);
  QTest::newRow("bottom") << QRect(0, 0, 1600, 960) << int(TaskbarEdge::Bottom);
  QTest::newRow("none counts as bottom") << screen << int(TaskbarEdge::Bottom);
  QTest::newRow("top") << QRect(0, 40, 1600, 960) << int(TaskbarEdge::Top);
  QTest::newRow("left") << QRect(60, 0, 1540, 1000) << int(TaskbarEdge::Left);
  QTest::newRow("right") << QRect(0, 0, 1540, 1000) << int(TaskbarEdge::Right);
}

void ShellWidgetsTest::taskbarEdgeFromWorkArea() {
  QFETCH(QRect, work);
  QTEST(int(TaskbarEdgeOf(QRect(0, 0, 1600, 1000), work)), "edge");
}

void ShellWidgetsTest::notificationsStackAndClear() {
  NotificationStack popup;
  // Positions are worked out from the primary screen's available area.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  for (int i = 0; i < 3; ++i) {
    popup.Text = QString::number(i);
    popup.ShowNotification();
  }
  QCOMPARE(popup.OpenCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const QRect r = popup.Notifications()[i]->FinalGeometry();
    QCOMPARE(r.size(), QSize(200, 121));
    QCOMPARE(r.left(), work.right() + 1 - 200 - 16);
    // Worked numbers: for a work area ending at 999 the first window's top is 1000 − 2 − 121 =
    // 877, then 754 and 631, each 123 above the last. All are 16 pixels from the right edge.
    QCOMPARE(r.top(), work.bottom() + 1 - 2 - 121 - 123 * i);
  }
  // Closing one leaves the offset: the next goes above the highest so far.
  popup.Notifications()[0]->close();
  QCOMPARE(popup.OpenCount(), 2);
  popup.ShowNotification();
  // With two open, the new window still takes the fourth slot, 123 × 3 above the first.
  QCOMPARE(popup.Notifications().last()->FinalGeometry().top(),
           work.bottom() + 1 - 2 - 121 - 123 * 3);
  // With none open the stack starts again at the bottom.
  popup.CloseAll();
  QCOMPARE(popup.OpenCount(), 0);
  popup.ShowNotification();
  // CloseAll empties the stack, and the next window takes the bottom slot again.
  QCOMPARE(popup.Notifications().last()->FinalGeometry().top(), work.bottom() + 1 - 2 - 121);
}

void ShellWidgetsTest::notificationSlidesOutStaysAndCloses() {
  NotificationStack popup;
  popup.Text = QString::fromUtf8("一段很长的通知文字，它要在面板之内换行并且垂直居中显示出来。");
  popup.ShowNotification();
  QPointer<NotificationWindow> window = popup.Notifications().first();
  // A new window slides in and reaches its final place within two seconds.
  QVERIFY(window->IsSliding());
  QTRY_VERIFY_WITH_TIMEOUT(!window->IsSliding(), 2000);
  QCOMPARE(window->pos(), window->FinalGeometry().topLeft());
  // It stays five seconds, then slides back and closes.
  QTest::qWait(4000);
  QVERIFY(window && window->isVisible());
  // Four seconds after arriving it is still up; within three more it has slid back and closed,
  // leaving OpenCount at 0.
  QTRY_VERIFY_WITH_TIMEOUT(popup.OpenCount() == 0, 3000);
}

void ShellWidgetsTest::progressWindowTextsAndCursor() {
  // There is no progress window until SetProgressWindow is first called. Close then creates it
  // hidden and sets no override cursor.
  QVERIFY(ProgressWindowOrNull() == nullptr);
  SetProgressWindow(ProgressWindowMode::Close);
  ProgressWindow* form = ProgressWindowOrNull();
  QVERIFY(form != nullptr);
  QVERIFY(!form->isVisible());
  QVERIFY(QApplication::overrideCursor() == nullptr);

  // With two Show calls the later text wins; the shadow text follows it, the window has a fixed
  // size of 343 x 57, and an override cursor is set.
  SetProgressWindow(ProgressWindowMode::Show, QString::fromUtf8("正在登录，请稍后..."));
  SetProgressWindow(ProgressWindowMode::Show, QString::fromUtf8("正在导入，请稍后..."));
  QVERIFY(form->isVisible());
  QCOMPARE(form->Text(), QString::fromUtf8("正在导入，请稍后..."));
  QCOMPARE(form->ShadowText(), form->Text());
  QCOMPARE(form->size(), QSize(343, 57));
  QVERIFY(QApplication::overrideCursor() != nullptr);

  // A click hides it but leaves the busy cursor to the caller's ProgressWindowMode::Close.
  QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
  QVERIFY(!form->isVisible());
  QVERIFY(QApplication::overrideCursor() != nullptr);
  SetProgressWindow(ProgressWindowMode::Close);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // Close hides the window but keeps it: the same instance is still returned.
  QCOMPARE(ProgressWindowOrNull(), form);
}

QTEST_MAIN(ShellWidgetsTest)
#include "shell_widgets_test.moc"
