// The main window end to end: new canvas, save and open, export, courseware
// import, the popups, the shape library and the text panel, with the modal
// dialogs answered by the tests.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../core/documents/courseware_builder.h"
#include "app/canvas_view.h"
#include "app/dialogs/courseware_import_dialog.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/new_canvas_dialog.h"
#include "app/dialogs/work_name_dialog.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/online/publish_action.h"
#include "app/online/service_addresses.h"
#include "app/palettes/color_mixer.h"
#include "app/palettes/color_popup.h"
#include "app/palettes/fill_style_dialog.h"
#include "app/palettes/pen_size_popup.h"
#include "app/palettes/shape_chooser.h"
#include "app/palettes/text_panel.h"
#include "app/status_bar.h"
#include "app/web_links.h"
#include "core/documents/work_file.h"
#include "core/palettes/palette_colors.h"
#include "core/palettes/shape_kinds.h"
#include "core/raster/bitmap32.h"
#include "main_window_helpers.h"
#include "qttext/qt_text_rasterizer.h"

using namespace morvelo;
using namespace morvelo::app;

using namespace morvelo::app::testing;

// Each slot runs against a fresh window built in init() and destroyed in cleanup(). The message
// boxes, the web opener and the file dialogs are swapped, once in initTestCase, for lambdas that
// write into the member lists, so no modal dialog waits for a person.
class MainWindowFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any window exists, so the environment and the replaced dialogs are in place
  // for every window the slots build.
  void initTestCase();
  void init();
  void cleanup();
  void newGridCanvasSavesAndReopens();
  void openIgnoresOtherFilesAndReportsDamage();
  void workThatMayNotBeResavedIsRefusedAloud();
  void exportWritesEachFormat_data();
  void exportWritesEachFormat();
  void exportFailureNamesTheFile();
  void importsCoursewarePage();
  void popupsOpenFromTheirButtons();
  void libraryShapeDragPlacesAndHandsBack();
  void textPanelTakesShortcutLetters();
  void webLinksOpenTheirPages();
  void workNameDialogRenames();
  void publishNamesTheWorkThenLogsIn();
  void wallpaperWritesBitmapAndReportsMissingDesktopService();

 private:
  void MakeReadyWindow();

  // Temporary folders, removed with the fixture: one for the configuration, one for XDG data, and
  // one for the files the tests save, export and open.
  QTemporaryDir m_config;
  QTemporaryDir m_data;
  QTemporaryDir m_files;
  // Every text passed to the message responder, in order; tests check its size to prove an error
  // was reported exactly once, or not at all.
  QStringList m_messages;
  // Addresses passed to the web opener, in the order they were opened.
  QStringList m_opened;
  // The answer the fake file chooser gives; a test sets it before it triggers the action that asks
  // for a file.
  QString m_chosen_file;
  // Each file-dialog request the window made, so a test can read the suggested suffix or file
  // name.
  QList<FileDialogRequest> m_requests;
  // Owned here and reset in cleanup(), so no window lives on into the next test.
  std::unique_ptr<MainWindow> m_form;
};

void MainWindowFilesTest::initTestCase() {
  // Set before any MainWindow is built, so settings and the desktop association are written under
  // the temporary folders.
  qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
  // Answering Yes to every message lets the ClearCanvas question in the grid test go ahead.
  SetMessageResponder([this](const QString& text) {
    m_messages << text;
    // Yes answers the clear-screen question; message boxes take any answer.
    return QMessageBox::Yes;
  });
  SetWebAddressOpener([this](const QString& address) { m_opened << address; });
  InstallQtTextRasterizer();
  // Records the request and hands back m_chosen_file, so each save, open or export uses the path
  // the test prepared.
  SetFileChooser([this](QWidget*, const FileDialogRequest& request) {
    m_requests << request;
    return m_chosen_file;
  });
}

// Clearing the lists first means the count checks see only this test's messages; this also runs
// before each data row.
void MainWindowFilesTest::init() {
  m_messages.clear();
  m_opened.clear();
  m_requests.clear();
  m_chosen_file.clear();
  MakeReadyWindow();
}

// Runs after every test function and data row, destroying the window before the next one is built.
void MainWindowFilesTest::cleanup() { m_form.reset(); }

// Forwards to the shared helper, which fills m_form with a shown window whose start screen is
// closed.
void MainWindowFilesTest::MakeReadyWindow() { app::testing::MakeReadyWindow(m_form); }

void MainWindowFilesTest::newGridCanvasSavesAndReopens() {
  MainWindow& form = *m_form;
  // Queued before the click because the dialog's modal loop blocks the click until the dialog
  // closes; the zero-delay timer fires inside that loop.
  AnswerDialog<NewCanvasDialog>([](NewCanvasDialog& dialog) {
    dialog.NameEdit()->setText(QString::fromUtf8("米字练习"));
    dialog.SelectMode(2);
    dialog.GridRowsEdit()->setText("4");
    dialog.GridColumnsEdit()->setText("8");
    dialog.GridCellEdit()->setText("100");
    dialog.Confirm();
  });
  form.Button("newWorkButton")->click();
  // The expected sizes equal the cell count times the cell size plus 20: 8 × 100 + 20 = 820 wide
  // and 4 × 100 + 20 = 420 high.
  QCOMPARE(form.Canvas().Width(), 820);
  QCOMPARE(form.Canvas().Height(), 420);
  QCOMPARE(form.CanvasWidget()->width(), 820);
  // For the grid the status shows the row-derived number first.
  QCOMPARE(form.StatusBarWidget()->Panel(0).Text(), QString::fromUtf8("画布：420x820"));
  QCOMPARE(form.StatusBarWidget()->Panel(4).Text(), QString::fromUtf8("名称：米字练习"));
  // A new canvas turns the drawing tools on.
  QVERIFY(form.Button("mediumBrushTool")->isEnabled());
  // The grid's first side is drawn on the background layer at (10, 10).
  QVERIFY((form.Canvas().BackgroundLayer().Bitmap().PixelAt(10, 10) >> 24) > 0);
  QVERIFY((form.Canvas().BackgroundLayer().Bitmap().PixelAt(60, 30) >> 24) > 0);

  // Something drawn, then saved through the save dialog.
  form.ChooseTool(ToolChoice::Pencil);
  // The stroke's fingerprint is kept so that the clear and the reopen can be told apart from it.
  Drag(form, QPoint(100, 100), QPoint(300, 200));
  const quint64 drawn = DrawingFingerprint(form);
  m_chosen_file = m_files.filePath("grid.vnlf");
  form.Action("saveWorkAction")->trigger();
  // No message means the save succeeded without reporting an error.
  QVERIFY(m_messages.isEmpty());
  QVERIFY(QFile::exists(m_chosen_file));
  QCOMPARE(m_requests.last().default_suffix, QString("vnlf"));

  // Reopened through the open dialog under an upper-case name: the dialog
  // compares the extension without regard to case.
  const QString upper = m_files.filePath("GRID2.VNLF");
  QVERIFY(QFile::copy(m_chosen_file, upper));
  // The clear question also lands in m_messages, which is why the list is emptied next.
  form.RunCommand(Command::ClearCanvas);  // clear screen, answered with Yes
  QVERIFY(DrawingFingerprint(form) != drawn);
  m_messages.clear();
  m_chosen_file = upper;
  form.Action("openWorkAction")->trigger();
  QCOMPARE(form.Canvas().Width(), 820);
  QCOMPARE(form.Canvas().Height(), 420);
  QCOMPARE(form.StatusBarWidget()->Panel(0).Text(), QString::fromUtf8("画布：420x820"));
  QCOMPARE(form.StatusBarWidget()->Panel(4).Text(), QString::fromUtf8("名称：米字练习"));
  QCOMPARE(form.WorkName(), std::string("米字练习"));
  // The stroke came back with the saved picture.
  const QImage shown = form.CanvasWidget()->Picture();
  // Looks for a dark pixel (gray below 64) in the view's picture, along the stroke from (100, 100)
  // to (300, 200) with 10 pixels of slack above and below.
  bool ink = false;
  for (int x = 100; x < 300 && !ink; ++x) {
    for (int y = 90; y < 210 && !ink; ++y) ink = qGray(shown.pixel(x, y)) < 64;
  }
  QVERIFY(ink);

  // The command line takes the exact lower-case extension only.
  MainWindow from_upper({upper});
  QVERIFY(!from_upper.Canvas().HasCanvas());
  MainWindow from_lower({m_files.filePath("grid.vnlf")});
  QCOMPARE(from_lower.Canvas().Width(), 820);
}

void MainWindowFilesTest::openIgnoresOtherFilesAndReportsDamage() {
  MainWindow& form = *m_form;
  // Kept to show that a rejected open leaves the current canvas as it was.
  const int width = form.Canvas().Width();
  QFile text(m_files.filePath("notes.txt"));
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("not a work");
  text.close();
  m_chosen_file = text.fileName();
  // A .txt file is passed over without any message.
  form.Action("openWorkAction")->trigger();
  QVERIFY(m_messages.isEmpty());
  QCOMPARE(form.Canvas().Width(), width);

  // The same bytes under a .vnlf name are read as a work and rejected, with one message that names
  // the file.
  const QString damaged = m_files.filePath("damaged.vnlf");
  QVERIFY(QFile::copy(text.fileName(), damaged));
  m_chosen_file = damaged;
  form.Action("openWorkAction")->trigger();
  QCOMPARE(m_messages.size(), 1);
  QVERIFY(m_messages.first().contains(damaged));
  QCOMPARE(form.Canvas().Width(), width);
}

void MainWindowFilesTest::workThatMayNotBeResavedIsRefusedAloud() {
  MainWindow& form = *m_form;
  // The header flag is set directly on the open work; saving must then write nothing and report
  // the path once.
  form.WorkHeader().NoResave = 1;
  m_chosen_file = m_files.filePath("locked.vnlf");
  form.Action("saveWorkAction")->trigger();
  QVERIFY(!QFile::exists(m_chosen_file));
  QCOMPARE(m_messages.size(), 1);
  QVERIFY(m_messages.first().contains(m_chosen_file));
}

// Columns: the name to export to, the format QImageReader finds from the bytes, and the word the
// identify tool prints. The upper-case row checks that export accepts the extension in any case.
void MainWindowFilesTest::exportWritesEachFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("format");
  QTest::addColumn<QString>("identified");
  QTest::newRow("png") << "picture.png" << QByteArray("png") << "PNG";
  QTest::newRow("jpg") << "picture.jpg" << QByteArray("jpeg") << "JPEG";
  QTest::newRow("bmp") << "picture.bmp" << QByteArray("bmp") << "BMP";
  QTest::newRow("upper-case png") << "PICTURE.PNG" << QByteArray("png") << "PNG";
}

void MainWindowFilesTest::exportWritesEachFormat() {
  QFETCH(QString, name);
  QFETCH(QByteArray, format);
  QFETCH(QString, identified);
  MainWindow& form = *m_form;
  form.ChooseTool(ToolChoice::Pencil);
  Drag(form, QPoint(20, 20), QPoint(120, 80));
  m_chosen_file = m_files.filePath(name);
  form.Action("exportPictureAction")->trigger();
  QVERIFY(m_messages.isEmpty());
  // The suggested name stays the same whatever file the test chooses.
  QCOMPARE(m_requests.last().file_name, QString::fromUtf8("未命名.bmp"));

  QImageReader reader(m_chosen_file);
  // Deciding by content rather than by extension proves that a .jpg really holds JPEG data.
  reader.setDecideFormatFromContent(true);
  QCOMPARE(reader.format(), format);
  const QImage image = reader.read();
  QCOMPARE(image.size(), QSize(form.Canvas().Width(), form.Canvas().Height()));
  // Undrawn canvas shows the canvas colour, opaque.
  const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
  QVERIFY(corner.alpha() == 255 && corner.lightness() > 240);

  // The external tool is optional; when it is not installed this check is skipped.
  const QString identify = QStandardPaths::findExecutable("identify");
  if (!identify.isEmpty()) {
    QProcess run;
    run.start(identify, {m_chosen_file});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    // The leading space anchors the match on the format word; " BMP" still matches " BMP3".
    QVERIFY2(out.contains(" " + identified), qPrintable(out));  // "BMP3" for BMP
  }
}

void MainWindowFilesTest::exportFailureNamesTheFile() {
  // The folder does not exist, so the write fails and the message must name the file.
  m_chosen_file = m_files.filePath("missing-folder/picture.png");
  m_form->Action("exportPictureAction")->trigger();
  QCOMPARE(m_messages.size(), 1);
  QVERIFY(m_messages.first().contains(m_chosen_file));
}

void MainWindowFilesTest::importsCoursewarePage() {
  using namespace morvelo::testing;
  MainWindow& form = *m_form;
  // One 160 x 120 page on green with a red filled rectangle.
  std::vector<uint8_t> rectangle(4 + 14, 0);
  rectangle[0] = 5;   // opcode: rectangle
  rectangle[4] = 1;   // filled
  rectangle[5] = 1;   // pen width
  rectangle[6] = 16;  // red
  const int16_t corners[4] = {10, 10, 60, 50};
  // Each corner is stored as a little-endian 16-bit value, low byte first; for example, 60 becomes
  // bytes 0x3C, 0x00.
  for (int i = 0; i < 4; ++i) {
    rectangle[size_t(8 + 2 * i)] = uint8_t(corners[i]);
    rectangle[size_t(9 + 2 * i)] = uint8_t(uint16_t(corners[i]) >> 8);
  }
  PageSpec page;
  // The padding checks trimming: the status bar shows "lesson" with no spaces.
  page.name = "  lesson  ";
  page.width = 160;
  page.height = 120;
  page.color_index = 27;
  page.data = Record(0, 0, Packed(rectangle));
  const std::vector<uint8_t> bytes = Courseware({page});
  QFile file(m_files.filePath("lesson.vnl"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  file.close();

  m_chosen_file = file.fileName();
  // Inside the import dialog's loop, the dialog asks the fake chooser for a file, which gives back
  // lesson.vnl, and then imports the selected page.
  AnswerDialog<CoursewareImportDialog>([](CoursewareImportDialog& dialog) {
    dialog.ChooseAndOpenFile();
    dialog.ImportSelectedPage();
  });
  form.Action("importCoursewareItem")->trigger();
  QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
  QCOMPARE(form.Canvas().Width(), 160);
  QCOMPARE(form.Canvas().Height(), 120);
  QCOMPARE(form.Canvas().CanvasColor(), PaletteColor(27));
  // (30, 30) lies inside the rectangle (10, 10)–(60, 50), so it must be opaque red on the drawing
  // layer.
  QCOMPARE(form.Canvas().DrawingLayer().Bitmap().PixelAt(30, 30), Color32(0xFFFF0000));
  QCOMPARE(form.StatusBarWidget()->Panel(4).Text(), QString::fromUtf8("名称：lesson"));
  QCOMPARE(form.CanvasWidget()->width(), 160);
  // The pencil is taken up afterwards.
  QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Pencil));
}

void MainWindowFilesTest::popupsOpenFromTheirButtons() {
  MainWindow& form = *m_form;
  // Each popup is found as a child of the form after its button is clicked.
  form.Button("penSizeButton")->click();
  QVERIFY(form.findChild<PenSizePopup*>());
  form.Button("colorMixerButton")->click();
  QVERIFY(form.findChild<ColorMixer*>());
  form.Button("fillStyleButton")->click();
  QVERIFY(form.findChild<FillStyleDialog*>());

  // A colour from the colour popup becomes the drawing colour.
  form.Button("colorPopupButton")->click();
  auto* colors = form.findChild<ColorPopup*>();
  QVERIFY(colors);
  colors->ChooseColor(13);
  // Retried, because the colour choice may reach the window state only after further events are
  // processed.
  QTRY_COMPARE(int(form.State().ColorIndex), 13);
  QCOMPARE(form.State().CurrentColor, PaletteColor(13));

  // A size from the size popup becomes the pen size.
  auto* sizes = form.findChild<PenSizePopup*>();
  // The size popup from the first click is used here, so that click must still have left it as a
  // child.
  sizes->ChooseSize(6);
  QCOMPARE(int(form.State().PenSize), 6);

  // A fill style from the fill-style dialog becomes the tool variant.
  form.findChild<FillStyleDialog*>()->ChooseFillStyle(3);
  QCOMPARE(int(form.State().FillStyle), 3);
}

void MainWindowFilesTest::libraryShapeDragPlacesAndHandsBack() {
  MainWindow& form = *m_form;
  form.Button("shapeChooserButton")->click();
  auto* chooser = form.findChild<ShapeChooser*>();
  QVERIFY(chooser);
  // Clicking a sample makes the library shape the current tool.
  chooser->SampleClick(int(LibraryShapeKind::ArrowRight));
  QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::LibraryShape));
  const quint64 before = DrawingFingerprint(form);
  Drag(form, QPoint(50, 50), QPoint(200, 150));
  QVERIFY(DrawingFingerprint(form) != before);
  // The arrow's outline fills the dragged box (fill style 0: outline only):
  // its shaft starts on the box's left side, its corners stay empty.
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  // (50, 100) is on the left side of the dragged box (50, 50)–(200, 150), halfway down; (49, 100),
  // just outside it, must stay empty.
  QVERIFY((ink.PixelAt(50, 100) >> 24) > 0);
  QCOMPARE(ink.PixelAt(52, 52) >> 24, 0u);
  QCOMPARE(ink.PixelAt(100, 83) >> 24, 0u);
  QCOMPARE(ink.PixelAt(49, 100) >> 24, 0u);
  // After one placement the tool goes back to the pointer.
  QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Pointer));
}

void MainWindowFilesTest::textPanelTakesShortcutLetters() {
  MainWindow& form = *m_form;
  // The window must be active so that keyboard focus can reach the editor.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  form.ChooseTool(ToolChoice::Text);
  const uint8_t pen_size = form.State().PenSize;
  QTest::mouseClick(form.CanvasWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  TextPanel* panel = form.TextPanelWidget();
  QTRY_VERIFY(panel->isVisible());
  QPlainTextEdit* memo = panel->Editor();
  QTRY_VERIFY(memo->hasFocus());
  // e, q, m and g choose tools and the digits choose pen sizes elsewhere; here they must become
  // text, leaving the tool and the pen size unchanged.
  QTest::keyClicks(memo, "eqmg 1258");
  QCOMPARE(memo->toPlainText(), QString("eqmg 1258"));
  QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Text));
  QCOMPARE(form.State().PenSize, pen_size);

  // OK draws the text into the drawing layer and hands back to the pointer.
  const quint64 before = DrawingFingerprint(form);
  panel->Confirm();
  QVERIFY(!panel->isVisible());
  QVERIFY(DrawingFingerprint(form) != before);
  QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Pointer));
}

void MainWindowFilesTest::webLinksOpenTheirPages() {
  MainWindow& form = *m_form;
  // Five opens in order: the microblog button and the microblog menu item both open the microblog
  // address, so it appears twice.
  form.Button("worksCentreButton")->click();
  form.Button("microblogButton")->click();
  for (const char* item : {"microblogItem", "productSiteItem", "driverDownloadItem"})
    form.Action(item)->trigger();
  QCOMPARE(m_opened, (QStringList{WebLinkAddress(WebLink::WorksCentre).toString(),
                                  WebLinkAddress(WebLink::Microblog).toString(),
                                  WebLinkAddress(WebLink::Microblog).toString(),
                                  WebLinkAddress(WebLink::ProductSite).toString(),
                                  WebLinkAddress(WebLink::DriverPackage).toString()}));
}

void MainWindowFilesTest::workNameDialogRenames() {
  MainWindow& form = *m_form;
  AnswerDialog<WorkNameDialog>([](WorkNameDialog& dialog) {
    // The padded name comes back trimmed in the work name, in the header and in the status bar.
    dialog.NameEdit()->setText(QString::fromUtf8("  兰亭  "));
    dialog.Confirm();
  });
  form.Button("renameWorkButton")->click();
  QCOMPARE(form.WorkName(), std::string("兰亭"));
  QCOMPARE(form.WorkHeader().WorkNameUtf8(), std::string("兰亭"));
  QCOMPARE(form.StatusBarWidget()->Panel(4).Text(), QString::fromUtf8("名称：兰亭"));
}

void MainWindowFilesTest::wallpaperWritesBitmapAndReportsMissingDesktopService() {
  // No session bus here, so no wallpaper portal: the bitmap is still written
  // and the user is told the wallpaper was not set.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  m_form->Action("wallpaperItem")->trigger();
  // The bitmap lies in the configuration folder under the executable's file name plus .bmp.
  const QString path =
      m_config.path() + "/" + QCoreApplication::applicationFilePath().section('/', -1) + ".bmp";
  QImageReader reader(path);
  QCOMPARE(reader.format(), QByteArray("bmp"));
  QCOMPARE(reader.read().size(), QSize(m_form->Canvas().Width(), m_form->Canvas().Height()));
  // Exactly one message, and it names the bitmap that was written.
  QCOMPARE(m_messages.size(), 1);
  QVERIFY(m_messages.first().contains(path));
}

void MainWindowFilesTest::publishNamesTheWorkThenLogsIn() {
  MainWindow& form = *m_form;
  QStringList steps;
  // Records the work name at the moment the login runs, which proves the naming came first;
  // returning false cancels the login.
  form.Publisher().SetLoginRunner([&steps, &form](QString&) {
    steps << QString::fromStdString("login:" + form.WorkName());
    return false;  // the user cancels the login
  });
  AnswerDialog<WorkNameDialog>([&steps](WorkNameDialog& dialog) {
    steps << "name";
    dialog.NameEdit()->setText("draft");
    dialog.Confirm();
  });
  form.Button("publishWorkButton")->click();
  // The name dialog is answered before the login starts.
  QCOMPARE(steps, (QStringList{"name", "login:draft"}));
  // Cancelling the login shows no message.
  QVERIFY(m_messages.isEmpty());
}

// The macro supplies main(), and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(MainWindowFilesTest)
#include "main_window_files_test.moc"
