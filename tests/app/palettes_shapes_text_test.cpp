// The shape chooser, the library shape control and the text panel.
#include <QCheckBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>

#include "app/palettes/brush_style_form.h"
#include "app/palettes/input_memo_panel.h"
#include "app/palettes/jv_shape.h"
#include "app/palettes/shape_box_ex_form.h"
#include "core/system/settings_store.h"

using namespace morvelo;
using namespace morvelo::app;

class PalettesShapesTextTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_config;

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  }

  void shapeFrames() {
    JvShapeFrame arrow = ShapeFrame(jstArrowRight, 30, 30, 1);
    QCOMPARE(arrow.L, 0);
    QCOMPARE(arrow.W, 30);
    JvShapeFrame square = ShapeFrame(jstSquare, 100, 50, 2);
    QCOMPARE(square.W, 49);
    QCOMPARE(square.L, 26);
    QCOMPARE(square.T, 1);
  }

  void arrowAndGradientPixels() {
    // The right arrow in a 30 x 30 box: its head starts at x 22, its shaft
    // runs between y 14 and 16.
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      JvShapeStyle style;
      style.Kind = jstArrowRight;
      style.PenColor = style.BrushColor = Qt::black;
      PaintJvShape(painter, 30, 30, style);
    }
    QCOMPARE(image.pixelColor(10, 15), QColor(Qt::black));  // shaft
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));  // above the shaft
    QCOMPARE(image.pixelColor(24, 8), QColor(Qt::black));   // head

    // The gradient runs from the brush colour at the top to white at the bottom.
    QImage ramp(60, 60, QImage::Format_RGB32);
    ramp.fill(Qt::black);
    {
      QPainter painter(&ramp);
      JvShapeStyle style;
      style.Kind = jstRectangle;
      style.PenColor = style.BrushColor = Qt::red;
      style.Gradient = true;
      style.GradientColor = Qt::white;
      PaintJvShape(painter, 60, 60, style);
    }
    QCOMPARE(ramp.pixelColor(30, 2),
             GradientBandColor(Qt::red, Qt::white, 10));  // band 10 covers row 2
    QCOMPARE(GradientBandColor(Qt::red, Qt::white, 10), QColor(255, 10, 10));
    const QColor bottom = ramp.pixelColor(30, 57);
    QVERIFY(bottom.green() > 240 && bottom.red() == 255);
    QCOMPARE(GradientBandColor(Qt::red, Qt::white, 255), QColor(Qt::white));
  }

  void chooserLaysOutAndChooses() {
    QWidget host;
    host.resize(900, 600);
    auto* button = new QPushButton(&host);
    button->setGeometry(3, 250, 28, 26);
    DrawingState state;
    state.Tool = TTool::Pen;
    state.ToolVariant = 4;
    state.PenSize = 5;
    bool cross = false;
    TShapeBoxExForm::Links links{
        [&state]() -> DrawingState& { return state; }, [&cross] { cross = true; }, {}};
    QPointer<TShapeBoxExForm> chooser = OpenShapeBox(&host, button, {}, links);
    QVERIFY(chooser);
    QVERIFY(!OpenShapeBox(&host, button, {}, links));  // single
    QVERIFY(!chooser->SampleButton(69));
    QCOMPARE(chooser->SampleButton(15)->pos(), QPoint(7, 43));
    QCOMPARE(chooser->SampleButton(68)->pos(), QPoint(7 + 36 * 8, 7 + 36 * 4));
    QCOMPARE(chooser->Sample(0)->Style().BrushStyle, Qt::DiagCrossPattern);

    chooser->CheckBox1()->click();  // "渐变"
    QCOMPARE(int(state.PenSize), 1);
    QCOMPARE(int(state.ToolVariant), 1);
    QCOMPARE(int(state.ShapeGradient), 1);
    QVERIFY(chooser->Sample(7)->Style().Gradient);

    chooser->SampleClick(13);
    QCOMPARE(int(state.ShapeKind), 13);
    QCOMPARE(int(state.Tool), int(TTool::LibraryShape));
    QVERIFY(cross);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chooser);
  }

  void chooserFillStyleDialogRestylesSamples() {
    QWidget host;
    host.resize(900, 600);
    DrawingState state;
    state.ToolVariant = 0;
    TShapeBoxExForm::Links links{[&state]() -> DrawingState& { return state; },
                                 {},
                                 [&state](int style) { state.ToolVariant = uint8_t(style); }};
    TShapeBoxExForm* chooser = OpenShapeBox(&host, nullptr, {}, links);
    QVERIFY(chooser);
    QCOMPARE(chooser->Sample(3)->Style().BrushStyle, Qt::NoBrush);
    QTimer::singleShot(0, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<TBrushStyleForm*>(window); dialog && dialog->isVisible()) {
          dialog->Shape8MouseUp(6);
        }
      }
    });
    chooser->ButtonBrushStyleClick();
    QCOMPARE(int(state.ToolVariant), 6);
    QCOMPARE(chooser->Sample(3)->Style().BrushStyle, Qt::HorPattern);
  }

  void textPanel() {
    QWidget view;
    view.resize(600, 400);
    TPoint drawn_at{-1, -1};
    std::vector<std::string> drawn_lines;
    TColor drawn_color = 0;
    TInputMemoPanel::Links links;
    links.draw_text = [&](TPoint at, const std::vector<std::string>& lines, const QFont&,
                          TColor color) {
      drawn_at = at;
      drawn_lines = lines;
      drawn_color = color;
    };
    int pointer_clicks = 0;
    links.pointer_button = [&pointer_clicks] { ++pointer_clicks; };
    TInputMemoPanel panel(&view, links);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    panel.PressAt(QPoint(40, 50), 0xFFFFFF);
    QCOMPARE(panel.size(), QSize(260, 68));
    QCOMPARE(panel.pos(), QPoint(40, 50));
    // Letters that are tool keys elsewhere, and digits, type normally.
    QTest::keyClicks(panel.InputMemo(), "eqmg 1258");
    QCOMPARE(panel.InputMemo()->toPlainText(), QStringLiteral("eqmg 1258"));
    QVERIFY(panel.width() >= 288);

    // Cancel keeps the text for the next press.
    panel.ButtonCancelClick();
    QVERIFY(panel.isHidden());
    QCOMPARE(pointer_clicks, 1);
    panel.PressAt(QPoint(100, 120), 0xFFFFFF);
    QCOMPARE(panel.InputMemo()->toPlainText(), QStringLiteral("eqmg 1258"));
    QVERIFY(panel.width() >= 288);

    QTest::keyClick(panel.InputMemo(), Qt::Key_Return);
    QTest::keyClicks(panel.InputMemo(), "x");
    panel.move(130, 140);  // as a drag leaves it
    panel.ButtonOkClick();
    QCOMPARE(drawn_at.X, 132);
    QCOMPARE(drawn_at.Y, 142);
    QCOMPARE(drawn_lines, (std::vector<std::string>{"eqmg 1258", "x"}));
    QCOMPARE(drawn_color, TColor(0x000001));  // black on white, nudged off 0
    QVERIFY(panel.isHidden());
    QVERIFY(panel.InputMemo()->toPlainText().isEmpty());
    QCOMPARE(pointer_clicks, 2);

    // The host's view of the panel: lines as typed, font with its styles.
    panel.ShowAt(TPoint{5, 6}, 0x808080, 0x7F7F7F, 11, true);
    QCOMPARE(panel.size(), QSize(260, 68));
    QTest::keyClicks(panel.InputMemo(), "ab");
    panel.ToggleBold();
    panel.ToggleUnderline();
    QCOMPARE(panel.Lines(), (std::vector<std::string>{"ab"}));
    const TextPanelFont font = panel.FontInfo();
    QVERIFY(font.Bold && font.Underline && !font.Italic);
    QCOMPARE(font.Color, TColor(0x7F7F7F));
    QCOMPARE(font.PointSize, 11);
    panel.Clear();

    // A blank text draws nothing.
    drawn_lines.clear();
    panel.PressAt(QPoint(10, 10), 0x808080);
    QTest::keyClicks(panel.InputMemo(), "   ");
    panel.CommitText();
    QVERIFY(drawn_lines.empty());
    QVERIFY(panel.isHidden());
  }
};

QTEST_MAIN(PalettesShapesTextTest)
#include "palettes_shapes_text_test.moc"
