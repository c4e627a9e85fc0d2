// The courseware import dialog against courseware files built here.
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "../core/documents/courseware_builder.h"
#include "app/dialogs/courseware_import_dialog.h"
#include "app/message_box.h"
#include "app/progress_window.h"
#include "core/documents/courseware_replay.h"

using namespace morvelo;
using namespace morvelo::app;
using namespace morvelo::testing;

namespace {

std::vector<uint8_t> PngBytes(QColor color, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A filled rectangle command in table colour `color_index`.
std::vector<uint8_t> FilledRectangle(uint8_t color_index, int16_t x1, int16_t y1, int16_t x2,
                                     int16_t y2) {
  std::vector<uint8_t> record(4 + 14, 0);
  record[0] = 5;  // opcode
  record[4] = 1;  // filled
  record[5] = 1;  // pen width
  record[6] = color_index;
  const int16_t corners[4] = {x1, y1, x2, y2};
  // Each corner is stored little-endian in two bytes: first the low byte, then the high byte of
  // its unsigned 16-bit form. For example, 30 becomes 1E 00, and -1 becomes FF FF.
  for (int i = 0; i < 4; ++i) {
    record[size_t(8 + 2 * i)] = uint8_t(corners[i]);
    record[size_t(9 + 2 * i)] = uint8_t(uint16_t(corners[i]) >> 8);
  }
  return record;
}

// Writes the bytes into the temporary directory under `name` and returns the full path for the
// dialog to open.
QString WriteFile(const QTemporaryDir& dir, const char* name, const std::vector<uint8_t>& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  return path;
}

}  // namespace

class DialogsImportTest : public QObject {
  Q_OBJECT

 private:
  // One temporary directory serves as both the config location (through MORVELO_CONFIG_DIR) and
  // the home of every courseware file the tests write. It lasts as long as the test object.
  QTemporaryDir m_dir;
  // Holds the text of each message box the dialog would have shown, so tests can assert on it.
  // init empties it before every test.
  QStringList m_messages;

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // This is set before any dialog is built, so the dialogs read and write config inside the
    // temporary directory.
    qputenv("MORVELO_CONFIG_DIR", m_dir.path().toUtf8());
    // The responder replaces modal message boxes with a recorder that answers Ok at once, so no
    // test waits on user input.
    SetMessageResponder([this](const QString& text) {
      m_messages << text;
      return QMessageBox::Ok;
    });
  }
  void init() { m_messages.clear(); }

  // Seven pages are more than one row of five thumbnails. Page 3 alone carries drawing data, so
  // importing it checks the canvas size, background and drawing together.
  void sevenPagesImportPageThree() {
    std::vector<PageSpec> pages;
    for (int i = 1; i <= 7; ++i) {
      PageSpec page;
      page.name = "page" + std::to_string(i);
      // Page i measures (100 + i) x (80 + i), so page 3 is 103 x 83, the canvas size checked after
      // import.
      page.width = 100 + i;
      page.height = 80 + i;
      page.color_index = uint8_t(i == 3 ? 27 : 39);  // page 3 on green
      std::vector<uint8_t> data;
      // Only pages 1 and 3 get data. The other five keep empty data and are expected to show the
      // default picture.
      if (i == 1) data = Record(5, 1, Packed(PngBytes(Qt::red, QSize(300, 150))));
      if (i == 3) data = Record(0, 0, Packed(FilledRectangle(16, 10, 10, 30, 30)));
      page.data = data;
      pages.push_back(page);
    }
    const QString path = WriteFile(m_dir, "seven.vnl", Courseware(pages));

    CanvasModel canvas;
    // The canvas starts at 50 x 50 in white, so the imported page's size and colour show as
    // changes.
    QVERIFY(canvas.SetupCanvas(50, 50, 0xFFFFFF).ok());
    std::string imported_name;
    CoursewareImportDialog::Links links;
    // The hook passes any import error back as the Status. imported_name is set only on success.
    links.import_page = [&](CoursewarePage& page) -> Status {
      Result<ImportedPage> done = ImportCoursewarePage(page, canvas);
      if (!done.ok()) return done.error();
      imported_name = done->Name;
      return {};
    };
    // The file chooser is replaced so ChooseAndOpenFile gets the written path without a native
    // dialog.
    links.choose_file = [path](QWidget*) { return path; };
    CoursewareImportDialog form(nullptr, links);
    form.ChooseAndOpenFile();
    QVERIFY(m_messages.isEmpty());
    QVERIFY(form.OpenButton()->isHidden());
    QCOMPARE(form.Thumbnails().size(), 7);
    for (int i = 0; i < 7; ++i) {
      // Thumbnails sit in five columns with a 2-pixel margin, a 155-pixel column pitch and a
      // 170-pixel row pitch. For example, page 7 (i = 6) is at (2 + 155, 2 + 170) = (157, 172).
      QCOMPARE(form.Thumbnails()[i]->pos(), QPoint(2 + 155 * (i % 5), 2 + 170 * (i / 5)));
      QCOMPARE(form.PageButtons()[i]->text(), QString("page%1").arg(i + 1));
      QCOMPARE(form.PageButtons()[i]->isChecked(), i == 0);
    }
    // Page 1's PNG thumbnail, scaled down to fit 145 x 145; page 2 has none.
    QCOMPARE(form.Thumbnails()[0]->pixmap().size(), QSize(145, 72));
    // Fitting 300 x 150 into 145 keeps the 2:1 shape: 150 * 145 / 300 = 72.5, truncated to 72. The
    // pixel at (5, 5) shows the colour survived scaling.
    QCOMPARE(form.Thumbnails()[0]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(form.Thumbnails()[1]->property("DefaultPicture").toBool());
    // Page keys are one-based strings, and page 1 starts selected.
    QVERIFY(form.IsPageSelected("1"));
    // A progress window exists after loading, but it is hidden once the thumbnails are built.
    QVERIFY(ProgressWindowOrNull() && ProgressWindowOrNull()->isHidden());

    // Checking the third button moves the selection from page 1 to page 3 before import.
    form.PageButtons()[2]->setChecked(true);
    form.ImportSelectedPage();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(imported_name, std::string("page3"));
    QCOMPARE(canvas.Width(), 103);
    QCOMPARE(canvas.Height(), 83);
    QCOMPARE(canvas.CanvasColor(), ColorRef(0x00FF00));
    // The rectangle in colour index 16 covers (10, 10) to (30, 30). The point (20, 20) lies inside
    // it and reads back as opaque red.
    QCOMPARE(canvas.DrawingLayer().Bitmap().PixelAt(20, 20), Color32(0xFFFF0000));  // red
  }

  void versionTwoIsRefused() {
    // The second argument builds a version-2 file with one empty 10 x 10 page. The dialog refuses
    // it with one message, keeps the open button shown and builds no thumbnails.
    const QString path = WriteFile(m_dir, "old.vnl", Courseware({{"p", 10, 10, 39, {}}}, 2));
    CoursewareImportDialog form(nullptr, {});
    QVERIFY(!form.OpenCourseware(path));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Vornel文件版本过低，打开失败。")});
    QVERIFY(!form.OpenButton()->isHidden());
    QVERIFY(form.Thumbnails().isEmpty());
  }

  void damagedPageShowsItsErrorAndKeepsTheCanvas() {
    // The page payload cannot be unpacked, so opening fails while the page is read.
    std::vector<uint8_t> broken = Record(0, 0, {0x78, 0x9C, 0xFF, 0x00, 0x12, 0x34});
    const QString path = WriteFile(m_dir, "broken.vnl", Courseware({{"bad", 10, 10, 39, broken}}));
    bool imported = false;
    CoursewareImportDialog::Links links;
    links.import_page = [&imported](CoursewarePage&) -> Status {
      imported = true;
      return {};
    };
    CoursewareImportDialog form(nullptr, links);
    // The failure comes before any import. The hook never runs and the canvas is left alone, while
    // exactly one non-empty message reports the error.
    QVERIFY(!form.OpenCourseware(path));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!m_messages.first().isEmpty());
    QVERIFY(!imported);
  }
};

// QTEST_MAIN supplies main together with the application object the dialog's widgets need.
QTEST_MAIN(DialogsImportTest)
#include "dialogs_import_test.moc"
