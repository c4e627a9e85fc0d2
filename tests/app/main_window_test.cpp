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
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/notification_stack.h"
#include "app/ruler.h"
#include "app/status_bar.h"
#include "app/web_links.h"
#include "core/documents/work_file.h"
#include "core/raster/bitmap32.h"

using namespace morvelo;
using namespace morvelo::app;

namespace {

// A cheap fingerprint of the drawing layer, to see whether a tool changed it.
quint64 DrawingFingerprint(MainWindow& form) {
  quint64 sum = 1469598103934665603ull;
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  for (int y = 0; y < ink.Height(); ++y) {
    for (int x = 0; x < ink.Width(); ++x) sum = (sum ^ ink.PixelAt(x, y)) * 1099511628211ull;
  }
  return sum;
}

void Drag(MainWindow& form, QPoint from, QPoint to) {
  CanvasView* view = form.CanvasWidget();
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
int InkHeight(MainWindow& form, int x) {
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
  std::unique_ptr<MainWindow> m_form;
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
  m_form = std::make_unique<MainWindow>(QStringList());
  m_form->resize(1000, 700);
  m_form->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
  QTRY_VERIFY(m_form->StartScreenWindow() != nullptr);
  m_form->StartScreenWindow()->close();
  QVERIFY(m_form->Canvas().Width() > 100);
}

void MainWindowTest::startsWithPlaceholderAndDisabledTools() {
  MainWindow form({});
  QCOMPARE(form.windowTitle(), QString::fromUtf8("Vornel书法大师V2.0.0.6"));
  QCOMPARE(form.CanvasWidget()->width(), 1);
  QCOMPARE(form.Canvas().Width(), 1);
  QCOMPARE(form.CanvasWidget()->Picture().pixel(0, 0), qRgb(255, 255, 255));
  for (const char* name : {"mediumBrushTool", "pencilTool", "eraserTool", "clearCanvasButton",
                           "dashedLineTool", "textTool", "penSizeButton", "colorPopupButton"}) {
    QVERIFY2(!form.Button(name)->isEnabled(), name);
  }
  for (const char* name : {"penSizeAction", "colorPopupAction", "eraserAction", "colorMixerAction",
                           "saveWorkAction", "publishWorkAction"}) {
    QVERIFY2(!form.Action(name)->isEnabled(), name);
  }
  QVERIFY(form.Button("newWorkButton")->isEnabled());
  QCOMPARE(form.StatusBarWidget()->Panel(2).Text(), QString::fromUtf8("版本：V2.0.0.6"));
  QCOMPARE(form.StatusBarWidget()->Panel(0).Text(), QString::fromUtf8("画布：0x0"));
  // Started without a file, the association is (re)written.
  QVERIFY(QFile::exists(m_data.path() + "/applications/morvelo.desktop"));
  // Hidden menu items are present but never shown.
  QVERIFY(!form.Action("sealsItem")->isVisible());
  QVERIFY(!form.Action("wallpaperItem")->isVisible());
  QVERIFY(!form.Action("renameWorkItem")->isVisible());
  QVERIFY(form.Action("aboutItem")->isVisible());
}

void MainWindowTest::closingStartScreenBuildsCanvas() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  const int width = form.ScrollArea()->width() - 16;
  const int height = form.ScrollArea()->height() - 16;
  QCOMPARE(form.Canvas().Width(), width);
  QCOMPARE(form.Canvas().Height(), height);
  QCOMPARE(form.CanvasWidget()->width(), width);
  QCOMPARE(form.StatusBarWidget()->Panel(0).Text(),
           QString::fromUtf8("画布：%1x%2").arg(width).arg(height));
  QCOMPARE(form.Notifications()->Notifications().size(), 1);
  QCOMPARE(form.Notifications()->Notifications().first()->Text(),
           QString::fromUtf8("可以开始您的原创之路了。"));
  QVERIFY(form.Button("mediumBrushTool")->isEnabled());
  QVERIFY(form.Button("penSizeButton")->isEnabled());
  QVERIFY(form.Action("penSizeAction")->isEnabled());
  QVERIFY(form.Action("saveWorkAction")->isEnabled());

  // The about box later closes over an existing canvas: nothing new is made.
  form.MakeFirstCanvas();
  QCOMPARE(form.Notifications()->Notifications().size(), 1);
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
  MainWindow form({path});
  QFETCH(bool, opened);
  QFETCH(bool, placeholder);
  if (opened) {
    QCOMPARE(form.Canvas().Width(), 64);
    QCOMPARE(form.Canvas().Height(), 48);
    QCOMPARE(form.CanvasWidget()->Picture().pixel(10, 10), qRgb(200, 10, 10));
    QCOMPARE(form.StatusBarWidget()->Panel(0).Text(), QString::fromUtf8("画布：64x48"));
    QCOMPARE(form.StatusBarWidget()->Panel(4).Text(), QString::fromUtf8("名称：测试"));
    QVERIFY(form.Button("mediumBrushTool")->isEnabled());
  } else {
    QCOMPARE(form.Canvas().HasCanvas(), placeholder);
    QCOMPARE(form.CanvasWidget()->width() == 1, placeholder);
    QVERIFY(!form.Button("mediumBrushTool")->isEnabled());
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
  MainWindow& form = *m_form;
  DrawingState& state = form.State();
  state.Tool = ToolKind::Pointer;
  state.PenSize = 3;
  state.BrushKind = 3;
  state.PressureDivisor = 2047;
  // Key preview: the key goes to a tool button, the window still sees it.
  QTest::keyClicks(form.Button("pencilTool"), key);
  QTEST(int(state.Tool), "tool");
  QTEST(int(state.PenSize), "pen_size");
  QTEST(int(state.PressureDivisor), "divisor");
  QTEST(int(state.BrushKind), "brush_kind");
  if (key == "m" || key == "g") {
    // No stylus offscreen: choosing a brush tells the user.
    QVERIFY(form.Notifications()->Notifications().last()->Text().startsWith(
        QString::fromUtf8("毛笔字驱动程序载入失败！")));
  }
}

void MainWindowTest::clearScreenAsks() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.Button("pencilTool")->click();
  Drag(form, QPoint(20, 20), QPoint(120, 60));
  const quint64 inked = DrawingFingerprint(form);

  m_answer = QMessageBox::No;
  form.Button("clearCanvasButton")->click();
  QCOMPARE(m_questions, QStringList{QString::fromUtf8("确定要清屏吗？")});
  QCOMPARE(DrawingFingerprint(form), inked);

  m_answer = QMessageBox::Yes;
  form.Button("clearCanvasButton")->click();
  QCOMPARE(m_questions.size(), 2);
  QCOMPARE(InkHeight(form, 70), 0);
  // The view shows the cleared canvas, not stale ink.
  QCOMPARE(form.CanvasWidget()->Picture().pixel(70, 40), qRgb(255, 255, 255));
}

void MainWindowTest::pointerMoveWritesCoordinatesAndHairlines() {
  // Before a canvas exists the hairlines move but the panel keeps its text.
  MainWindow bare({QStringLiteral(MORVELO_TEST_DATA)});  // an existing folder: no canvas
  bare.Tools().PointerMove(4, 5);
  QCOMPARE(bare.RulerTop()->HairLinePos(), 7);
  QCOMPARE(bare.StatusBarWidget()->Panel(1).Text(), QString::fromUtf8("坐标：0,0"));

  MakeReadyWindow();
  MainWindow& form = *m_form;
  QTest::mouseMove(form.CanvasWidget(), QPoint(37, 81));
  QTRY_COMPARE(form.StatusBarWidget()->Panel(1).Text(), QString::fromUtf8("坐标： 37,81"));
  QCOMPARE(form.RulerTop()->HairLinePos(), 40);
  QCOMPARE(form.RulerLeft()->HairLinePos(), 84);
}

void MainWindowTest::dragWithEachToolChangesDrawing_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("needs_ink");  // the tool works on ink already there
  for (const char* name : {"pencilTool", "fountainPenTool", "mediumBrushTool", "smallBrushTool",
                           "airbrushTool", "dashedLineTool", "straightLineTool", "verticalLineTool",
                           "horizontalLineTool", "rectangleTool", "circleTool"}) {
    QTest::newRow(name) << QString(name) << false;
  }
  for (const char* name : {"eraserTool", "areaClearTool", "areaMoveTool", "colorFillTool"}) {
    QTest::newRow(name) << QString(name) << true;
  }
}

void MainWindowTest::dragWithEachToolChangesDrawing() {
  QFETCH(QString, button);
  QFETCH(bool, needs_ink);
  MakeReadyWindow();
  MainWindow& form = *m_form;
  if (button == "colorFillTool") {
    // Colour fill needs a border: the outline of a rectangle around the click.
    form.Button("rectangleTool")->click();
    Drag(form, QPoint(10, 10), QPoint(200, 150));
  } else if (needs_ink) {
    form.Button("pencilTool")->click();
    QTest::keyClicks(form.CanvasWidget(), "8");
    Drag(form, QPoint(30, 40), QPoint(150, 40));
  }
  const quint64 before = DrawingFingerprint(form);
  form.Button(button)->click();
  if (button == "mediumBrushTool" || button == "smallBrushTool") form.State().LastWidth = 4;
  if (button == "colorFillTool") {
    QTest::mouseClick(form.CanvasWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(100, 80) & 0xFFFFFF,
             ToColor32(form.State().CurrentColor) & 0xFFFFFF);
  } else {
    Drag(form, QPoint(20, 20), QPoint(140, 90));
  }
  if (button == "areaMoveTool") {
    // The lifted piece is dragged away and stamped by the next tool.
    Drag(form, QPoint(60, 40), QPoint(100, 120));
    form.Button("pencilTool")->click();
  }
  QVERIFY(DrawingFingerprint(form) != before);
}

void MainWindowTest::tabletStrokeFollowsPressure() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.Button("mediumBrushTool")->click();
  CanvasView* view = form.CanvasWidget();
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
  form.Button("pencilTool")->click();
  QVERIFY(!send(QEvent::TabletMove, QPoint(50, 50), 1.0, Qt::LeftButton));
  QCOMPARE(int(form.State().PressureWidth), 1);  // 2047 / 2047
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
