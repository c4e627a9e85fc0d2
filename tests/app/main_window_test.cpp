// Drives the real main window offscreen: start-up, the start screen, keys,
// tool buttons, clear screen, the status bar and the tablet.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointingDevice>
#include <QScrollArea>
#include <QTabletEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/canvas_view.h"
#include "app/message_box.h"
#include "app/msn_pop_up.h"
#include "app/mx_status_bar.h"
#include "app/rs_ruler.h"
#include "app/varo2_form.h"
#include "app/web_links.h"
#include "core/documents/work_file.h"
#include "core/raster/bitmap32.h"

using namespace morvelo;
using namespace morvelo::app;

namespace {

// A cheap fingerprint of the drawing layer, to see whether a tool changed it.
quint64 DrawingFingerprint(TVaro2Form& form) {
  quint64 sum = 1469598103934665603ull;
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  for (int y = 0; y < ink.Height(); ++y) {
    for (int x = 0; x < ink.Width(); ++x) sum = (sum ^ ink.PixelAt(x, y)) * 1099511628211ull;
  }
  return sum;
}

void Drag(TVaro2Form& form, QPoint from, QPoint to) {
  CanvasView* view = form.PaintBox();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 8; ++i) {
    const QPoint at = from + (to - from) * i / 8;
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  }
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
}

// Ink rows in the drawing layer's column `x`.
int InkHeight(TVaro2Form& form, int x) {
  int rows = 0;
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  for (int y = 0; y < ink.Height(); ++y) {
    if ((ink.PixelAt(x, y) >> 24) > 128) ++rows;
  }
  return rows;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void startsWithPlaceholderAndDisabledTools();
  void closingStartScreenBuildsCanvas();
  void commandLineWorkFile_data();
  void commandLineWorkFile();
  void keysSelectToolsAndSizes_data();
  void keysSelectToolsAndSizes();
  void clearScreenAsks();
  void pointerMoveWritesCoordinatesAndHairlines();
  void dragWithEachToolChangesDrawing_data();
  void dragWithEachToolChangesDrawing();
  void tabletStrokeFollowsPressure();

 private:
  // A window whose start screen has been closed, with the blank canvas.
  void MakeReadyWindow();

  QTemporaryDir m_config;
  QTemporaryDir m_data;
  QStringList m_questions;
  QMessageBox::StandardButton m_answer = QMessageBox::No;
  std::unique_ptr<TVaro2Form> m_form;
};

void MainWindowTest::initTestCase() {
  qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
  SetMessageResponder([this](const QString& text) {
    m_questions << text;
    return m_answer;
  });
  SetWebAddressOpener([](const QString&) {});
}

void MainWindowTest::init() {
  m_questions.clear();
  m_answer = QMessageBox::No;
}

void MainWindowTest::cleanup() { m_form.reset(); }

void MainWindowTest::MakeReadyWindow() {
  m_form = std::make_unique<TVaro2Form>(QStringList());
  m_form->resize(1000, 700);
  m_form->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
  QTRY_VERIFY(m_form->FlashScreen() != nullptr);
  m_form->FlashScreen()->close();
  QVERIFY(m_form->Canvas().Width() > 100);
}

void MainWindowTest::startsWithPlaceholderAndDisabledTools() {
  TVaro2Form form({});
  QCOMPARE(form.windowTitle(), QString::fromUtf8("Vornel书法大师V2.0.0.6"));
  QCOMPARE(form.PaintBox()->width(), 1);
  QCOMPARE(form.Canvas().Width(), 1);
  QCOMPARE(form.PaintBox()->Picture().pixel(0, 0), qRgb(255, 255, 255));
  for (const char* name : {"Button_M", "Button_Q", "Button_E", "SpeedButton2", "SpeedButton13",
                           "ButtonText", "ButtonLineMore", "ButtonColorMore"}) {
    QVERIFY2(!form.Button(name)->isEnabled(), name);
  }
  for (const char* name : {"tB_SizeMore", "tB_ColorMore", "tb_ClearMore", "actColorPad",
                           "actSaveHH_SF", "__actPostSFHH"}) {
    QVERIFY2(!form.Action(name)->isEnabled(), name);
  }
  QVERIFY(form.Button("ButtonNew")->isEnabled());
  QCOMPARE(form.StatusBar()->Panel(2).Text(), QString::fromUtf8("版本：V2.0.0.6"));
  QCOMPARE(form.StatusBar()->Panel(0).Text(), QString::fromUtf8("画布：0x0"));
  // Started without a file, the association is (re)written.
  QVERIFY(QFile::exists(m_data.path() + "/applications/morvelo.desktop"));
  // Hidden menu items are present but never shown.
  QVERIFY(!form.Action("N4")->isVisible());
  QVERIFY(!form.Action("N6")->isVisible());
  QVERIFY(!form.Action("ItemfileName")->isVisible());
  QVERIFY(form.Action("ss4")->isVisible());
}

void MainWindowTest::closingStartScreenBuildsCanvas() {
  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  const int width = form.ScrollBox()->width() - 16;
  const int height = form.ScrollBox()->height() - 16;
  QCOMPARE(form.Canvas().Width(), width);
  QCOMPARE(form.Canvas().Height(), height);
  QCOMPARE(form.PaintBox()->width(), width);
  QCOMPARE(form.StatusBar()->Panel(0).Text(),
           QString::fromUtf8("画布：%1x%2").arg(width).arg(height));
  QCOMPARE(form.MSNPopUp()->Windows().size(), 1);
  QCOMPARE(form.MSNPopUp()->Windows().first()->Text(),
           QString::fromUtf8("可以开始您的原创之路了。"));
  QVERIFY(form.Button("Button_M")->isEnabled());
  QVERIFY(form.Button("ButtonLineMore")->isEnabled());
  QVERIFY(form.Action("tB_SizeMore")->isEnabled());
  QVERIFY(form.Action("actSaveHH_SF")->isEnabled());

  // The about box later closes over an existing canvas: nothing new is made.
  form.FlashScreenCloseRequest();
  QCOMPARE(form.MSNPopUp()->Windows().size(), 1);
  QCOMPARE(form.Canvas().Width(), width);
}

void MainWindowTest::commandLineWorkFile_data() {
  QTest::addColumn<QString>("file_name");
  QTest::addColumn<bool>("opened");
  QTest::addColumn<bool>("placeholder");
  QTest::newRow("work file") << "work.vnlf" << true << false;
  // The extension is compared exactly: upper case opens nothing and makes no
  // placeholder either.
  QTest::newRow("upper case") << "WORK.VNLF" << false << false;
  QTest::newRow("missing file") << "" << false << true;
}

void MainWindowTest::commandLineWorkFile() {
  QFETCH(QString, file_name);
  QTemporaryDir dir;
  QString path = dir.path() + "/absent.vnlf";
  if (!file_name.isEmpty()) {
    path = dir.path() + "/" + file_name;
    Bitmap32 picture;
    picture.SetDimensions(64, 48);
    picture.FillAll(MakeColor32(200, 10, 10));
    WorkFileHeader header;
    header.BackgroundMode = kBackgroundPlain;
    QVERIFY(
        SaveWorkFile(path.toStdString(), header, "测试", RGBColor(255, 255, 255), picture).ok());
  }
  TVaro2Form form({path});
  QFETCH(bool, opened);
  QFETCH(bool, placeholder);
  if (opened) {
    QCOMPARE(form.Canvas().Width(), 64);
    QCOMPARE(form.Canvas().Height(), 48);
    QCOMPARE(form.PaintBox()->Picture().pixel(10, 10), qRgb(200, 10, 10));
    QCOMPARE(form.StatusBar()->Panel(0).Text(), QString::fromUtf8("画布：64x48"));
    QCOMPARE(form.StatusBar()->Panel(4).Text(), QString::fromUtf8("名称：测试"));
    QVERIFY(form.Button("Button_M")->isEnabled());
  } else {
    QCOMPARE(form.Canvas().HasCanvas(), placeholder);
    QCOMPARE(form.PaintBox()->width() == 1, placeholder);
    QVERIFY(!form.Button("Button_M")->isEnabled());
  }
}

void MainWindowTest::keysSelectToolsAndSizes_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("pen_size");
  QTest::addColumn<int>("divisor");
  QTest::addColumn<int>("brush_kind");
  // Starting from the pencil at size 3 with the brush kind of the fountain pen.
  QTest::newRow("e eraser") << "e" << int(ToolKind::Eraser) << 3 << 2047 << 3;
  QTest::newRow("q pencil") << "q" << int(ToolKind::Pen) << 3 << 2047 << 0;
  QTest::newRow("m medium brush") << "m" << int(ToolKind::Pen) << 1 << 100 << 1;
  QTest::newRow("g fountain pen") << "g" << int(ToolKind::Pen) << 2 << 680 << 3;
  QTest::newRow("2 is a size, not the small brush") << "2" << int(ToolKind::Pen) << 2 << 2047 << 3;
  QTest::newRow("8 size") << "8" << int(ToolKind::Pen) << 8 << 2047 << 3;
  QTest::newRow("upper case does nothing") << "E" << int(ToolKind::Pointer) << 3 << 2047 << 3;
  QTest::newRow("9 does nothing") << "9" << int(ToolKind::Pointer) << 3 << 2047 << 3;
  QTest::newRow("0 does nothing") << "0" << int(ToolKind::Pointer) << 3 << 2047 << 3;
}

void MainWindowTest::keysSelectToolsAndSizes() {
  QFETCH(QString, key);
  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  DrawingState& state = form.State();
  state.Tool = ToolKind::Pointer;
  state.PenSize = 3;
  state.BrushKind = 3;
  state.PressureDivisor = 2047;
  // Key preview: the key goes to a tool button, the window still sees it.
  QTest::keyClicks(form.Button("Button_Q"), key);
  QTEST(int(state.Tool), "tool");
  QTEST(int(state.PenSize), "pen_size");
  QTEST(int(state.PressureDivisor), "divisor");
  QTEST(int(state.BrushKind), "brush_kind");
  if (key == "m" || key == "g") {
    // No stylus offscreen: choosing a brush tells the user.
    QVERIFY(form.MSNPopUp()->Windows().last()->Text().startsWith(
        QString::fromUtf8("毛笔字驱动程序载入失败！")));
  }
}

void MainWindowTest::clearScreenAsks() {
  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  form.Button("Button_Q")->click();
  Drag(form, QPoint(20, 20), QPoint(120, 60));
  const quint64 inked = DrawingFingerprint(form);

  m_answer = QMessageBox::No;
  form.Button("SpeedButton2")->click();
  QCOMPARE(m_questions, QStringList{QString::fromUtf8("确定要清屏吗？")});
  QCOMPARE(DrawingFingerprint(form), inked);

  m_answer = QMessageBox::Yes;
  form.Button("SpeedButton2")->click();
  QCOMPARE(m_questions.size(), 2);
  QCOMPARE(InkHeight(form, 70), 0);
  // The view shows the cleared canvas, not stale ink.
  QCOMPARE(form.PaintBox()->Picture().pixel(70, 40), qRgb(255, 255, 255));
}

void MainWindowTest::pointerMoveWritesCoordinatesAndHairlines() {
  // Before a canvas exists the hairlines move but the panel keeps its text.
  TVaro2Form bare({QStringLiteral(MORVELO_TEST_DATA)});  // an existing folder: no canvas
  bare.Tools().PointerMove(4, 5);
  QCOMPARE(bare.RulerTop()->HairLinePos(), 7);
  QCOMPARE(bare.StatusBar()->Panel(1).Text(), QString::fromUtf8("坐标：0,0"));

  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  QTest::mouseMove(form.PaintBox(), QPoint(37, 81));
  QTRY_COMPARE(form.StatusBar()->Panel(1).Text(), QString::fromUtf8("坐标： 37,81"));
  QCOMPARE(form.RulerTop()->HairLinePos(), 40);
  QCOMPARE(form.RulerLeft()->HairLinePos(), 84);
}

void MainWindowTest::dragWithEachToolChangesDrawing_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("needs_ink");  // the tool works on ink already there
  for (const char* name : {"Button_Q", "Button_G", "Button_M", "SpeedButton28", "SpeedButton9",
                           "SpeedButton13", "actStraightLine1_1", "actStraightLine2_1",
                           "actStraightLine3_1", "SpeedButton7", "SpeedButton8"}) {
    QTest::newRow(name) << QString(name) << false;
  }
  for (const char* name : {"Button_E", "SpeedButton22", "SpeedButton11", "SpeedButton4"}) {
    QTest::newRow(name) << QString(name) << true;
  }
}

void MainWindowTest::dragWithEachToolChangesDrawing() {
  QFETCH(QString, button);
  QFETCH(bool, needs_ink);
  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  if (button == "SpeedButton4") {
    // Colour fill needs a border: the outline of a rectangle around the click.
    form.Button("SpeedButton7")->click();
    Drag(form, QPoint(10, 10), QPoint(200, 150));
  } else if (needs_ink) {
    form.Button("Button_Q")->click();
    QTest::keyClicks(form.PaintBox(), "8");
    Drag(form, QPoint(30, 40), QPoint(150, 40));
  }
  const quint64 before = DrawingFingerprint(form);
  form.Button(button)->click();
  if (button == "Button_M" || button == "SpeedButton28") form.State().LastWidth = 4;
  if (button == "SpeedButton4") {
    QTest::mouseClick(form.PaintBox(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(100, 80) & 0xFFFFFF,
             ToColor32(form.State().CurrentColor) & 0xFFFFFF);
  } else {
    Drag(form, QPoint(20, 20), QPoint(140, 90));
  }
  if (button == "SpeedButton11") {
    // The lifted piece is dragged away and stamped by the next tool.
    Drag(form, QPoint(60, 40), QPoint(100, 120));
    form.Button("Button_Q")->click();
  }
  QVERIFY(DrawingFingerprint(form) != before);
}

void MainWindowTest::tabletStrokeFollowsPressure() {
  MakeReadyWindow();
  TVaro2Form& form = *m_form;
  form.Button("Button_M")->click();
  CanvasView* view = form.PaintBox();
  const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
  auto send = [&](QEvent::Type type, QPoint at, double pressure, Qt::MouseButtons buttons) {
    QTabletEvent event(type, device, QPointF(at), QPointF(view->mapToGlobal(at)), pressure, 0, 0, 0,
                       0, 0, Qt::NoModifier,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
    QApplication::sendEvent(view, &event);
    return event.isAccepted();
  };
  QVERIFY(send(QEvent::TabletPress, QPoint(20, 100), 0.05, Qt::LeftButton));
  QVERIFY(form.State().PenDown);
  for (int x = 30; x <= 300; x += 10) {
    const double pressure = 0.05 + 0.95 * (x - 20) / 280.0;
    send(QEvent::TabletMove, QPoint(x, 100), pressure, Qt::LeftButton);
  }
  send(QEvent::TabletRelease, QPoint(300, 100), 0, Qt::NoButton);
  QVERIFY(!form.State().PenDown);
  QVERIFY(!form.State().Dragging);

  // Pressure 0.05 of 2047 over the medium divisor 100 is about 1 pixel;
  // full pressure about 20.
  const int thin = InkHeight(form, 45);
  const int thick = InkHeight(form, 280);
  QVERIFY2(thin >= 1 && thin <= 5, qPrintable(QString::number(thin)));
  QVERIFY2(thick >= 15 && thick <= 24, qPrintable(QString::number(thick)));

  // With the pencil the tablet only supplies pressure and is left to Qt.
  form.Button("Button_Q")->click();
  QVERIFY(!send(QEvent::TabletMove, QPoint(50, 50), 1.0, Qt::LeftButton));
  QCOMPARE(int(form.State().PressureWidth), 1);  // 2047 / 2047
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
