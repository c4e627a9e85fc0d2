// The new-canvas and work-name dialogs: their checks, the settings they
// write and the canvas a choice builds.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/new_canvas_dialog.h"
#include "app/dialogs/work_name_dialog.h"
#include "app/message_box.h"
#include "core/canvas/canvas_model.h"
#include "core/system/settings_store.h"

using namespace morvelo;
using namespace morvelo::app;

class DialogsNewFileTest : public QObject {
  Q_OBJECT

 private:
  // This temporary config directory receives every setting the dialogs write, through
  // MORVELO_CONFIG_DIR.
  QTemporaryDir m_config;
  QStringList m_messages;

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
    SetMessageResponder([this](const QString& text) {
      m_messages << text;
      return QMessageBox::Ok;
    });
  }
  void init() {
    // Deleting the settings file before each test makes every test start from defaults. Without
    // it, a mode stored by an earlier test, such as the grid mode below, would change the dialog's
    // starting state.
    QFile::remove(QString::fromStdString(SettingsFilePath()));
    m_messages.clear();
  }

  void defaultsFromFreshSettings() {
    NewCanvasDialog form(nullptr, QSize(816, 516));
    QCOMPARE(form.windowTitle(), QStringLiteral("Vornel书法大师V2.0.0.6(新建文件)"));
    QCOMPARE(form.WidthEdit()->text(), QStringLiteral("800"));
    QCOMPARE(form.HeightEdit()->text(), QStringLiteral("500"));
    QCOMPARE(form.GridRowsEdit()->text(), QStringLiteral("4"));
    QCOMPARE(form.GridColumnsEdit()->text(), QStringLiteral("8"));
    QCOMPARE(form.GridCellEdit()->text(), QStringLiteral("100"));
    // With no stored mode, mode 1 starts checked and the preset list shows 1024 * 768.
    QVERIFY(form.ModeButton(1)->isChecked());
    QCOMPARE(form.PresetList()->currentText(), QStringLiteral("1024 * 768"));
    const NewCanvasChoice choice = form.Choice();
    QCOMPARE(choice.ColorIndex, 39);
    QCOMPARE(choice.CanvasColor, ColorRef(0xFFFFFF));
    QCOMPARE(choice.GridColor, ColorRef(255));
    QCOMPARE(choice.SteleColor, ColorRef(0));
  }

  // Each failed check shows exactly one message, leaves the dialog rejected and writes no
  // settings. The last step shows a preset passing where typed boxes are limited.
  void checksRefuseAndStayOpen() {
    NewCanvasDialog form(nullptr, QSize(816, 516));
    // A name made only of spaces counts as empty once trimmed.
    form.NameEdit()->setText("   ");
    form.Confirm();
    QCOMPARE(m_messages, QStringList{QStringLiteral("请输入文件名称。")});
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // The fallback value comes back, which shows the refused confirm stored nothing.
    QCOMPARE(ReadSetting("nCanvasWidth", "<absent>"), std::string("<absent>"));

    m_messages.clear();
    form.NameEdit()->setText("  my work ");
    form.HeightEdit()->setText("");
    form.Confirm();
    // The trimmed name is written back into the box even though this confirm is refused by the
    // height check.
    QCOMPARE(form.NameEdit()->text(), QStringLiteral("my work"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("画布宽度、高度不合理，需要整数值。")});
    QCOMPARE(form.result(), int(QDialog::Rejected));

    // A preset's width is used unchanged, above the boxes' typing limit.
    m_messages.clear();
    // Both the list index and SelectPreset are set. Preset 3 fills the boxes with 1280 x 854.
    form.PresetList()->setCurrentIndex(3);
    form.SelectPreset(3);
    QCOMPARE(form.WidthEdit()->text(), QStringLiteral("1280"));
    QCOMPARE(form.HeightEdit()->text(), QStringLiteral("854"));
    form.Confirm();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.Choice().Width, 1280);
  }

  void settingsWrittenInOrderAndGridCanvas() {
    NewCanvasDialog form(nullptr, QSize(816, 516));
    form.NameEdit()->setText(QStringLiteral("米字"));
    // Mode 2 builds a grid canvas whose size comes from the rows, columns and cell size rather
    // than the width and height boxes.
    form.SelectMode(2);
    form.Confirm();
    QCOMPARE(form.result(), int(QDialog::Accepted));

    QFile file(QString::fromStdString(SettingsFilePath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList keys;
    // Each key is taken from the text before the first '=' on its line, in file order. The
    // comparison therefore checks the order of writing, not just which keys are present.
    for (const QByteArray& line : file.readAll().split('\n')) {
      const int equals = line.indexOf('=');
      // Requiring equals > 0 skips blank lines and lines with nothing before the '='.
      if (equals > 0) keys << QString::fromUtf8(line.left(equals)).trimmed();
    }
    QCOMPARE(keys, (QStringList{"nCanvasBGColor", "nCanvasWidth", "nCanvasHeight", "eMRow", "eMCol",
                                "eMValue", "rbBGMode", "eHType", "eHValue", "eHColor", "eMColor"}));
    QCOMPARE(ReadSetting("rbBGMode", ""), std::string("2"));
    // nCanvasWidth still stores the box's 800, even though the grid canvas below comes out wider.
    QCOMPARE(ReadSetting("nCanvasWidth", ""), std::string("800"));

    CanvasModel canvas;
    auto built = BuildNewCanvas(ToNewCanvasOptions(form.Choice()), canvas);
    QVERIFY(built.ok());
    // 820 x 420 is 20 more in each direction than 8 columns x 100 and 4 rows x 100.
    QCOMPARE(built->Plan.Width, 820);
    QCOMPARE(built->Plan.Height, 420);
    // For the grid canvas the text lists 420 before 820, the reverse of Width then Height. The
    // plain and stele modes below list width first.
    QCOMPARE(QString::fromStdString(built->Plan.SizeText), QStringLiteral("画布：420x820"));
    const WorkFileHeader& header = built->Header;
    // The header returns the non-ASCII work name unchanged as UTF-8.
    QCOMPARE(header.WorkNameUtf8(), std::string("米字"));
    QCOMPARE(int(header.BackgroundMode), 2);
    QCOMPARE(int(header.GridRows), 4);
    QCOMPARE(int(header.GridCellSize), 100);

    // The stored mode comes back, with its panels.
    NewCanvasDialog again(nullptr, QSize(816, 516));
    // A new dialog reads the stored mode back. It enables the grid panel and disables the size
    // boxes.
    QVERIFY(again.ModeButton(2)->isChecked());
    QVERIFY(again.GridRowsEdit()->isEnabled());
    QVERIFY(!again.WidthEdit()->isEnabled());
  }

  // Modes 1 and 3 take Width and Height straight from the choice. Each builds 640 x 1 here from a
  // height of 0.
  void plainAndSteleUseTheSizeBoxes() {
    NewCanvasChoice choice;
    choice.Width = 640;
    choice.Height = 0;  // typed without leaving the box: clamped to 1 here
    for (int mode : {1, 3}) {
      choice.Mode = mode;
      CanvasModel canvas;
      auto built = BuildNewCanvas(ToNewCanvasOptions(choice), canvas);
      QVERIFY(built.ok());
      QCOMPARE(built->Plan.Width, 640);
      QCOMPARE(built->Plan.Height, 1);
      QCOMPARE(QString::fromStdString(built->Plan.SizeText), QStringLiteral("画布：640x1"));
    }
  }

  void fileDialogsAndExtensions() {
    // The open action takes any case of ".vnlf"; the command line only the exact one.
    QVERIFY(IsWorkFileForOpen("/tmp/a.VNLF"));
    QVERIFY(IsWorkFileForOpen("/tmp/a.vnlf"));
    QVERIFY(!IsWorkFileForCommandLine("/tmp/a.VNLF"));
    QVERIFY(IsWorkFileForCommandLine("/tmp/a.vnlf"));
    QVERIFY(!IsWorkFileForOpen("/tmp/a.vnl"));

    // The hook captures the last request, so the file name, filters, suffix and kind can be
    // checked without a native dialog.
    FileDialogRequest seen;
    SetFileChooser([&seen](QWidget*, const FileDialogRequest& request) {
      seen = request;
      return QStringLiteral(" /tmp/out.png ");
    });
    // The path is returned trimmed of the spaces the chooser put around it.
    QCOMPARE(ChooseExportFile(nullptr), QStringLiteral("/tmp/out.png"));
    // Export proposes a default .bmp name and offers three filters.
    QCOMPARE(seen.file_name, QStringLiteral("未命名.bmp"));
    QCOMPARE(seen.filters.size(), 3);
    // The returned path is ignored here; only the save request it built is checked.
    ChooseWorkFileToSave(nullptr);
    QCOMPARE(seen.default_suffix, QStringLiteral("vnlf"));
    QVERIFY(seen.kind == FileDialogRequest::Kind::Save);
    // Clearing the chooser removes the hook so later tests do not get the fixed path.
    SetFileChooser({});
  }

  void workNameDialog() {
    WorkNameDialog form(nullptr, QStringLiteral("old"));
    QCOMPARE(form.NameEdit()->text(), QStringLiteral("old"));
    // The name box accepts at most 100 characters.
    QCOMPARE(form.NameEdit()->maxLength(), 100);
    form.NameEdit()->setText("  ");
    // A blank name is refused with one message and the dialog stays open. A padded name is then
    // accepted and returned trimmed.
    form.Confirm();
    QCOMPARE(m_messages, QStringList{QStringLiteral("文件名称不能为空，请输入。")});
    QCOMPARE(form.result(), int(QDialog::Rejected));
    form.NameEdit()->setText(" 新名字 ");
    form.Confirm();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.Name(), QStringLiteral("新名字"));
  }
};

// QTEST_MAIN supplies main and the application object that widget dialogs need.
QTEST_MAIN(DialogsNewFileTest)
#include "dialogs_new_canvas_test.moc"
