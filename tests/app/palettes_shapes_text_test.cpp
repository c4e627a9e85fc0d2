// The shape chooser, the library shape control and the text panel.
#include <QCheckBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>

#include "app/palettes/fill_style_dialog.h"
#include "app/palettes/shape_chooser.h"
#include "app/palettes/shape_sample.h"
#include "app/palettes/text_panel.h"
#include "core/system/settings_store.h"

using namespace morvelo;
using namespace morvelo::app;

class PalettesShapesTextTest : public QObject {
  Q_OBJECT

 private:
  // Settings go to this folder for the whole run. There is no reset between tests here, so stored
  // values carry over from one test to the next.
  QTemporaryDir m_config;

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  }

  void samplePaintsThroughTheShapePainter() {
    // The right arrow in a 30 x 30 sample: its head starts at x 22, its
    // shaft runs between y 14 and 16; around it the sample is transparent.
    ShapeSample arrow;
    arrow.resize(30, 30);
    ShapeSampleStyle style;
    style.Kind = int(LibraryShapeKind::ArrowRight);
    style.PenColor = style.BrushColor = Qt::black;
    arrow.SetStyle(style);
    // Picture() draws the shape on a transparent image, so pixels outside the shape have alpha 0.
    const QImage picture = arrow.Picture();
    QCOMPARE(picture.size(), QSize(30, 30));
    QCOMPARE(picture.pixelColor(10, 15), QColor(Qt::black));  // shaft
    QCOMPARE(picture.pixelColor(10, 10).alpha(), 0);          // above the shaft
    QCOMPARE(picture.pixelColor(24, 8), QColor(Qt::black));   // head

    // The widget shows the same picture over its parent.
    QImage shown(30, 30, QImage::Format_RGB32);
    shown.fill(Qt::white);
    // Without DrawWindowBackground the sample fills no background, so the white already in the
    // target shows wherever the shape is not drawn.
    arrow.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(shown.pixelColor(10, 15), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(10, 10), QColor(Qt::white));

    // The gradient runs from the brush colour at the top to white at the
    // bottom; fill style 0 leaves only the outline.
    ShapeSample ramp;
    ramp.resize(60, 60);
    style.Kind = int(LibraryShapeKind::Rectangle);
    style.PenColor = style.BrushColor = Qt::red;
    style.Gradient = true;
    style.GradientColor = Qt::white;
    ramp.SetStyle(style);
    QImage ramp_picture = ramp.Picture();
    const QColor top = ramp_picture.pixelColor(30, 2);
    // Red stays at 255 from top to bottom while green rises from near 0 to near 255, i.e. from the
    // brush colour to white.
    QVERIFY(top.red() == 255 && top.green() < 30);
    const QColor bottom = ramp_picture.pixelColor(30, 57);
    QVERIFY(bottom.green() > 225 && bottom.red() == 255);
    ramp.SetGradient(false);
    ramp.SetFillStyle(0);
    ramp_picture = ramp.Picture();
    // Without gradient and with fill style 0 the interior stays transparent; only the red outline
    // at column 0 is drawn.
    QCOMPARE(ramp_picture.pixelColor(30, 30).alpha(), 0);
    QCOMPARE(ramp_picture.pixelColor(0, 30), QColor(Qt::red));

    // kLibraryShapeCount is one past the last library index, so the sample draws nothing.
    ramp.SetShape(kLibraryShapeCount);  // outside the library: nothing
    QVERIFY(ramp.Picture().pixelColor(0, 30).alpha() == 0);
  }

  void chooserLaysOutAndChooses() {
    QWidget host;
    host.resize(900, 600);
    auto* button = new QPushButton(&host);
    button->setGeometry(3, 250, 28, 26);
    DrawingState state;
    state.FillStyle = 4;
    state.PenSize = 5;
    int chosen = -1;
    // The first link gives the DrawingState the chooser reads and changes, the second receives a
    // clicked shape kind, the third (empty here) receives a chosen fill style.
    ShapeChooser::Links links{
        [&state]() -> DrawingState& { return state; }, [&chosen](int kind) { chosen = kind; }, {}};
    QPointer<ShapeChooser> chooser = OpenShapeChooser(&host, button, {}, links);
    QVERIFY(chooser);
    // A second OpenShapeChooser while one is open returns null.
    QVERIFY(!OpenShapeChooser(&host, button, {}, links));  // single
    QVERIFY(!chooser->SampleButton(69));
    // Samples run 0 to 68 in rows of 15 on a 36-pixel pitch from (7, 7). Index 15 starts row 1 at
    // (7, 43); index 68 = 4 × 15 + 8 is row 4, column 8.
    QCOMPARE(chooser->SampleButton(15)->pos(), QPoint(7, 43));
    QCOMPARE(chooser->SampleButton(68)->pos(), QPoint(7 + 36 * 8, 7 + 36 * 4));
    QCOMPARE(chooser->Sample(0)->Style().FillStyle, 4);

    // Ticking gradient also forces pen size 1 and fill style 1 into the shared state and redraws
    // the samples with the gradient.
    chooser->GradientBox()->click();  // "渐变"
    QCOMPARE(int(state.PenSize), 1);
    QCOMPARE(int(state.FillStyle), 1);
    QVERIFY(state.ShapeGradient);
    QVERIFY(chooser->Sample(7)->Style().Gradient);

    chooser->SampleClick(13);
    QCOMPARE(chosen, 13);
    // SampleClick reports the kind and schedules the chooser's deletion. Only the explicit
    // DeferredDelete delivery frees it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chooser);
  }

  void chooserFillStyleDialogRestylesSamples() {
    QWidget host;
    host.resize(900, 600);
    DrawingState state;
    state.FillStyle = 0;
    ShapeChooser::Links links{[&state]() -> DrawingState& { return state; },
                              {},
                              [&state](int style) { state.FillStyle = uint8_t(style); }};
    // A null button is accepted.
    ShapeChooser* chooser = OpenShapeChooser(&host, nullptr, {}, links);
    QVERIFY(chooser);
    QCOMPARE(chooser->Sample(3)->Style().FillStyle, 0);
    // OpenFillStyles does not return until a style is chosen. This timer finds the visible
    // FillStyleDialog among the top-level windows and picks style 6.
    QTimer::singleShot(0, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<FillStyleDialog*>(window); dialog && dialog->isVisible()) {
          dialog->ChooseFillStyle(6);
        }
      }
    });
    chooser->OpenFillStyles();
    // The choice reaches the state through the third link, and the chooser redraws its samples
    // with it.
    QCOMPARE(int(state.FillStyle), 6);
    QCOMPARE(chooser->Sample(3)->Style().FillStyle, 6);
  }

  void textPanel() {
    QWidget view;
    view.resize(600, 400);
    int confirms = 0;
    int cancels = 0;
    TextPanel::Links links;
    links.confirm = [&confirms] { ++confirms; };
    links.cancel = [&cancels] { ++cancels; };
    TextPanel panel(&view, links);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    panel.ShowAt(Point{40, 50}, 0xFFFFFF, 0x000000, 11, true);
    // The panel opens at the given point with a starting size of 260 x 68.
    QCOMPARE(panel.size(), QSize(260, 68));
    QCOMPARE(panel.pos(), QPoint(40, 50));
    // Letters that are tool keys elsewhere, and digits, type normally.
    QTest::keyClicks(panel.Editor(), "eqmg 1258");
    QCOMPARE(panel.Editor()->toPlainText(), QStringLiteral("eqmg 1258"));
    // The panel has grown from its starting width of 260 to fit the typed text.
    QVERIFY(panel.width() >= 288);

    // Cancel hides the panel and keeps the text for the next opening.
    panel.Button("cancelButton")->click();
    QVERIFY(panel.isHidden());
    QCOMPARE(cancels, 1);
    // Reopening at another place, with the last flag false, keeps both the text and the grown
    // width.
    panel.ShowAt(Point{100, 120}, 0xFFFFFF, 0x000000, 11, false);
    QCOMPARE(panel.Editor()->toPlainText(), QStringLiteral("eqmg 1258"));
    QVERIFY(panel.width() >= 288);

    // The host's view of the panel: lines as typed, font with its styles.
    QTest::keyClick(panel.Editor(), Qt::Key_Return);
    QTest::keyClicks(panel.Editor(), "x");
    panel.ToggleBold();
    panel.ToggleUnderline();
    // Lines splits the editor text at line breaks, so one Return gives two entries.
    QCOMPARE(panel.Lines(), (std::vector<std::string>{"eqmg 1258", "x"}));
    const TextPanelFont font = panel.FontInfo();
    QVERIFY(font.Bold && font.Underline && !font.Italic);
    QCOMPARE(font.Color, ColorRef(0x000000));
    QCOMPARE(font.PointSize, 11);
    panel.Button("okButton")->click();
    QCOMPARE(confirms, 1);
    panel.Clear();
    // After Clear, Lines gives one empty line rather than an empty list.
    QVERIFY(panel.Lines() == std::vector<std::string>{""});
  }
};

QTEST_MAIN(PalettesShapesTextTest)
#include "palettes_shapes_text_test.moc"
