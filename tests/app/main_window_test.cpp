// Drives the real main window offscreen: start-up, the start screen, keys,
// tool buttons, clear screen, the status bar and the tablet.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "app/canvas_view.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/notification_stack.h"
#include "app/ruler.h"
#include "app/status_bar.h"
#include "app/web_links.h"
#include "core/documents/work_file.h"
#include "core/raster/bitmap32.h"
#include "main_window_helpers.h"

using namespace morvelo;
using namespace morvelo::app;

using namespace morvelo::app::testing;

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
  void mouseAndPenKeepSubPixelPositions();
  void penOnAScrolledCanvasLandsUnderThePen();
  void linePreviewShowsWhileDraggingAndGoesAtTheRelease();
  void settingsWriteFailureIsShownOnce();

 private:
  // A window whose start screen has been closed, with the blank canvas.
  void MakeReadyWindow();

  QTemporaryDir m_config;
  QTemporaryDir m_data;
  QTemporaryDir m_locked;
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

void MainWindowTest::cleanup() {
  m_form.reset();
  qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
}

void MainWindowTest::MakeReadyWindow() { app::testing::MakeReadyWindow(m_form); }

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
  // Starting from the pointer at size 3.
  QTest::newRow("e eraser") << "e" << int(ToolChoice::Eraser) << 3;
  QTest::newRow("q pencil") << "q" << int(ToolChoice::Pencil) << 3;
  QTest::newRow("m medium brush") << "m" << int(ToolChoice::MediumBrush) << 1;
  QTest::newRow("g fountain pen") << "g" << int(ToolChoice::FountainPen) << 2;
  QTest::newRow("2 is a size, not the small brush") << "2" << int(ToolChoice::Pencil) << 2;
  QTest::newRow("8 size") << "8" << int(ToolChoice::Pencil) << 8;
  QTest::newRow("upper case does nothing") << "E" << int(ToolChoice::Pointer) << 3;
  QTest::newRow("9 does nothing") << "9" << int(ToolChoice::Pointer) << 3;
  QTest::newRow("0 does nothing") << "0" << int(ToolChoice::Pointer) << 3;
}

void MainWindowTest::keysSelectToolsAndSizes() {
  QFETCH(QString, key);
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.ChooseTool(ToolChoice::Pointer);
  form.State().PenSize = 3;
  // Key preview: the key goes to a tool button, the window still sees it.
  QTest::keyClicks(form.Button("pencilTool"), key);
  QTEST(int(form.Tools().CurrentTool()), "tool");
  QTEST(int(form.State().PenSize), "pen_size");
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
  InputPoint hover;
  hover.X = 4;
  hover.Y = 5;
  QVERIFY(bare.Tools().HandlePointer(PointerPhase::Move, hover));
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
  // The mouse brush takes the pressure of the latest pen input.
  if (button == "mediumBrushTool" || button == "smallBrushTool") form.State().PenPressure = 400;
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
  QVERIFY(SendTablet(view, QEvent::TabletPress, QPoint(20, 100), 0.05, Qt::LeftButton));
  QCOMPARE(form.Tools().StrokeOwner(), PointerSource::Pen);
  for (int x = 30; x <= 300; x += 10) {
    const double pressure = 0.05 + 0.95 * (x - 20) / 280.0;
    QVERIFY(SendTablet(view, QEvent::TabletMove, QPoint(x, 100), pressure, Qt::LeftButton));
  }
  // The mouse cannot cut into the pen's stroke.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
  QCOMPARE(form.Tools().StrokeOwner(), PointerSource::Pen);
  SendTablet(view, QEvent::TabletRelease, QPoint(300, 100), 0, Qt::NoButton);
  QVERIFY(!form.Tools().StrokeOwner());
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));

  // Pressure 0.05 of 2047 over the medium divisor 100 is about 1 pixel;
  // full pressure about 20.
  const int thin = InkHeight(form, 45);
  const int thick = InkHeight(form, 280);
  QVERIFY2(thin >= 1 && thin <= 5, qPrintable(QString::number(thin)));
  QVERIFY2(thick >= 15 && thick <= 24, qPrintable(QString::number(thick)));
  QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(200, 300) >> 24, 0u);

  // The pencil takes the pen as well: its events are taken, and the pen's
  // full pressure widens the line by one pixel.
  form.Button("pencilTool")->click();
  form.State().PenSize = 3;
  QVERIFY(SendTablet(view, QEvent::TabletPress, QPoint(320, 200), 1.0, Qt::LeftButton));
  QVERIFY(SendTablet(view, QEvent::TabletMove, QPoint(420, 200), 1.0, Qt::LeftButton));
  QVERIFY(SendTablet(view, QEvent::TabletRelease, QPoint(420, 200), 0, Qt::NoButton));
  QCOMPARE(InkHeight(form, 370), 4);  // 3 + 1 pixels, centred between rows
}

// A mouse and a pen reach the tools through the one door with their
// sub-pixel positions: each brush stroke's ink is centred on the exact row.
void MainWindowTest::mouseAndPenKeepSubPixelPositions() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.Button("mediumBrushTool")->click();
  CanvasView* view = form.CanvasWidget();
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  // The centre of the ink in column x between rows top and bottom, weighted
  // by coverage (the blue channel of black ink mixed onto the empty layer
  // is 255 minus it; partly covered pixels keep no alpha there).
  auto centre = [&ink](int x, int top, int bottom) {
    double sum = 0, weight = 0;
    for (int y = top; y < bottom; ++y) {
      const Color32 c = ink.PixelAt(x, y);
      const double cover = (c >> 24) == 255 ? 1.0 : (c & 0xFF) / 255.0;
      sum += cover * (y + 0.5);
      weight += cover;
    }
    return weight > 0 ? sum / weight : -1.0;
  };
  form.Tools().SetColorIndex(13);  // blue ink: the blue channel is the coverage
  form.ChooseTool(ToolChoice::MediumBrush);

  SendTablet(view, QEvent::TabletPress, QPointF(20, 60.5), 0.4, Qt::LeftButton);
  SendTablet(view, QEvent::TabletMove, QPointF(200, 60.5), 0.4, Qt::LeftButton);
  SendTablet(view, QEvent::TabletRelease, QPointF(200, 60.5), 0, Qt::NoButton);
  QVERIFY(qAbs(centre(100, 40, 80) - 60.5) < 0.02);

  auto mouse = [view](QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  // The mouse brush continues from the pen's end with the latest pen
  // pressure (the lift gave 0), so the mouse stroke is first brought to the
  // row it is measured on.
  form.State().PenPressure = 800;
  mouse(QEvent::MouseButtonPress, QPointF(200, 60.5), Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, QPointF(20, 140.25), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, QPointF(200, 140.25), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPointF(200, 140.25), Qt::LeftButton, Qt::NoButton);
  QVERIFY(qAbs(centre(150, 120, 160) - 140.25) < 0.02);
}

// The view sits scrolled inside its scroll area; a pen event the window
// routes to it by window position still lands under the pen.
void MainWindowTest::penOnAScrolledCanvasLandsUnderThePen() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.SetupCanvas(2000, 1500, RGBColor(255, 255, 255));
  form.EnableTools(true);
  form.Button("fountainPenTool")->click();
  QScrollArea* scroll = form.ScrollArea();
  scroll->horizontalScrollBar()->setValue(700);
  scroll->verticalScrollBar()->setValue(900);
  QCoreApplication::processEvents();
  CanvasView* view = form.CanvasWidget();
  QWindow* window = form.windowHandle();
  QVERIFY(window);
  auto send = [&](QEvent::Type type, QPoint canvas_point, Qt::MouseButtons buttons) {
    const QPointF at = view->mapTo(&form, QPointF(canvas_point));
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), at, window->mapToGlobal(at),
                       0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
    QApplication::sendEvent(window, &event);
  };
  send(QEvent::TabletPress, QPoint(800, 1000), Qt::LeftButton);
  send(QEvent::TabletMove, QPoint(900, 1000), Qt::LeftButton);
  send(QEvent::TabletRelease, QPoint(900, 1000), Qt::NoButton);
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  QCOMPARE(ink.PixelAt(850, 999) >> 24, 255u);
  QCOMPARE(ink.PixelAt(850, 1002) >> 24, 0u);
  QCOMPARE(ink.PixelAt(150, 99) >> 24, 0u);  // nothing where the unscrolled view would be
  // The view shows it there too.
  QVERIFY(qGray(view->Picture().pixel(850, 999)) < 128);
}

// The line follows the pointer on the preview until the release, and the
// view shows it through the dirty rectangles; after the release only the
// line on the drawing remains.
void MainWindowTest::linePreviewShowsWhileDraggingAndGoesAtTheRelease() {
  MakeReadyWindow();
  MainWindow& form = *m_form;
  form.Button("straightLineTool")->click();
  CanvasView* view = form.CanvasWidget();
  auto move = [view](QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
  move(QPoint(200, 50));
  QVERIFY(qGray(view->Picture().pixel(150, 50)) < 128);
  QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(150, 50) >> 24, 0u);
  move(QPoint(100, 50));
  QCOMPARE(view->Picture().pixel(150, 50), qRgb(255, 255, 255));  // the old preview is gone
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  QVERIFY(!form.Canvas().PreviewLayer().Shown());
  QVERIFY(qGray(view->Picture().pixel(60, 50)) < 128);
  QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(60, 50) >> 24, 255u);
  QCOMPARE(view->Picture().pixel(150, 50), qRgb(255, 255, 255));
}

// A settings file that cannot be written: drawing goes on, and the user is
// told once, in a notification.
void MainWindowTest::settingsWriteFailureIsShownOnce() {
  // The configuration folder would lie inside a plain file: no folder can be
  // made there, whoever runs the test.
  QFile blocker(m_locked.filePath("not-a-folder"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("MORVELO_CONFIG_DIR", (blocker.fileName() + "/Vornel").toUtf8());
  MakeReadyWindow();
  MainWindow& form = *m_form;
  auto told = [&form] {
    int count = 0;
    for (const auto& note : form.Notifications()->Notifications())
      count += note && note->Text().startsWith(QString::fromUtf8("设置未能保存")) ? 1 : 0;
    return count;
  };
  QCOMPARE(told(), 1);  // the program's own path, written at start-up
  form.Button("pencilTool")->click();
  QTest::keyClicks(form.Button("pencilTool"), "4");  // remembers the pen size
  form.Button("redButton")->click();                 // remembers the colour
  QTRY_COMPARE(int(form.State().ColorIndex), 16);
  QCOMPARE(int(form.State().PenSize), 4);
  QCOMPARE(told(), 1);
  QVERIFY(m_questions.isEmpty());  // nothing modal
  Drag(form, QPoint(20, 20), QPoint(120, 20));
  QCOMPARE(InkHeight(form, 70), 4);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
