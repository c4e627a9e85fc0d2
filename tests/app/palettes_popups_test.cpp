// The colour and size popups, the colour mixer and the fill-style dialog,
// driven offscreen against the real main window or a bare host widget.
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_window.h"
#include "app/palettes/color_chart.h"
#include "app/palettes/color_mixer.h"
#include "app/palettes/color_popup.h"
#include "app/palettes/fill_style_dialog.h"
#include "app/palettes/pen_size_popup.h"
#include "core/system/settings_store.h"

using namespace morvelo;
using namespace morvelo::app;

namespace {

// "<absent>" is passed as the default, so a missing key never compares equal to an expected stored
// number.
std::string Setting(const char* key) { return ReadSetting(key, "<absent>"); }

// Lets deferred deletions (a closed popup freeing itself) happen.
void Settle() {
  // processEvents alone does not deliver DeferredDelete events, so they are sent explicitly first.
  // processEvents then handles other posted messages, such as a queued colour choice.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The colour popup's two callbacks act on the window's tools: the first commits whatever is
// pending, the second sets the colour index, narrowed to uint8_t.
ColorPopupLinks ColorLinks(MainWindow& form) {
  return {[&form] { form.Tools().CommitPending(); },
          [&form](int type) { form.Tools().SetColorIndex(uint8_t(type)); }};
}

// As ColorLinks, with a third callback that switches tablet input on or off.
PenSizePopupLinks SizeLinks(MainWindow& form) {
  return {[&form] { form.Tools().CommitPending(); },
          [&form](int size) { form.Tools().SetPenSize(uint8_t(size)); },
          [&form](bool on) { form.Tools().EnableTablet(on); }};
}

}  // namespace

class PalettesPopupsTest : public QObject {
  Q_OBJECT

 private:
  // A private settings folder. MORVELO_CONFIG_DIR points here for the whole run, so tests never
  // read or write the user's settings.
  QTemporaryDir m_config;

  // Run before every test so each one starts from default settings; the starting colour and pen
  // size 2 in the first test depend on this.
  void ResetSettings() { QFile::remove(QString::fromStdString(SettingsFilePath())); }

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
  }
  void init() { ResetSettings(); }

  void colourPopupChoiceIsQueuedAndStored() {
    MainWindow form({});
    form.resize(972, 594);
    QCOMPARE(form.State().CurrentColor, ColorRef(0xFF0000));  // fresh settings: blue
    QCOMPARE(int(form.State().PenSize), 2);
    QToolButton* more = form.Button("colorPopupButton");
    // The popup becomes a child of the window and opens at its button's top-left corner, mapped
    // into window coordinates.
    ColorPopup* popup = OpenColorPopup(&form, more, ColorLinks(form));
    QVERIFY(popup);
    QCOMPARE(popup->parentWidget(), &form);
    QCOMPARE(popup->pos(), more->mapTo(&form, QPoint(0, 0)));  // over its button
    // A second opening finds the first by name.
    QCOMPARE(OpenColorPopup(&form, more, ColorLinks(form)), popup);
    QCOMPARE(form.findChildren<ColorPopup*>().size(), 1);

    // The QPointer turns null once the popup deletes itself, which is how closing is observed
    // after Settle.
    QPointer<ColorPopup> guard(popup);
    QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Pointer));
    popup->ChooseColor(0);  // "黑色"
    // The colour travels as a posted message: nothing changed yet.
    QCOMPARE(form.State().CurrentColor, ColorRef(0xFF0000));
    QCOMPARE(more->property("Tag").toInt(), 0);
    Settle();
    // Once the posted events run, the popup has freed itself and the choice is in force: colour
    // value 1, index 0, pencil tool, and both values written to settings as decimal text.
    QVERIFY(!guard);
    QCOMPARE(form.State().CurrentColor, ColorRef(1));
    QCOMPARE(int(form.State().ColorIndex), 0);
    QCOMPARE(int(form.Tools().CurrentTool()),
             int(ToolChoice::Pencil));  // the pointer gave way to the pencil
    QCOMPARE(Setting("Varo2ToolsMyColor"), std::string("1"));
    QCOMPARE(Setting("Varo2ToolsMyColorType"), std::string("0"));
  }

  void colourPopupPositionSettings() {
    MainWindow form({});
    QToolButton* more = form.Button("colorPopupButton");
    // With CBPF_l set to 100 the popup opens at (100, 0) instead of over its button.
    QVERIFY(WriteSetting("CBPF_l", "100").ok());
    ColorPopup* popup = OpenColorPopup(&form, more, ColorLinks(form));
    QVERIFY(popup);
    QCOMPARE(popup->pos(), QPoint(100, 0));
    popup->close();
    Settle();
    // A non-numeric value makes OpenColorPopup return null, and the optional error text names the
    // bad value.
    QVERIFY(WriteSetting("CBPF_l", "abc").ok());
    QString error;
    QVERIFY(!OpenColorPopup(&form, more, ColorLinks(form), &error));
    QVERIFY(error.contains("abc"));
  }

  void popupsCloseWhenTheMouseHasLeft() {
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto* button = new QToolButton(&host);
    button->setGeometry(500, 5, 60, 27);
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Empty links: both popups open on a bare host with no main window behind them.
    QPointer<ColorPopup> colour = OpenColorPopup(&host, button, {});
    QPointer<PenSizePopup> size = OpenPenSizePopup(&host, button, {});
    QVERIFY(colour && size);
    // Each popup starts its close timer on opening: 1000 ms for colour, 2000 ms for size. The test
    // calls CheckPointerLeft itself instead of waiting for the timers.
    QCOMPARE(colour->CloseTimer()->interval(), 1000);
    QCOMPARE(size->CloseTimer()->interval(), 2000);
    QVERIFY(colour->CloseTimer()->isActive() && size->CloseTimer()->isActive());

    // With the cursor inside the popup's client area the check keeps it open.
    QCursor::setPos(colour->ClientArea()->mapToGlobal(QPoint(10, 10)));
    colour->CheckPointerLeft();
    Settle();
    QVERIFY(colour);  // the mouse is still inside
    // A point near the host's lower-left corner, away from the button at (500, 5) where both
    // popups open; the next checks close both.
    QCursor::setPos(host.mapToGlobal(QPoint(5, 590)));
    colour->CheckPointerLeft();
    size->CheckPointerLeft();
    Settle();
    QVERIFY(!colour);
    QVERIFY(!size);
  }

  void sizePopupIsADirectCall() {
    MainWindow form({});
    form.resize(972, 594);
    QToolButton* line_more = form.Button("penSizeButton");
    // Airbrush is chosen first so that the switch to pencil after choosing a size can be seen.
    form.ChooseTool(ToolChoice::Airbrush);
    PenSizePopup* popup = OpenPenSizePopup(&form, line_more, SizeLinks(form));
    QVERIFY(popup);
    // Right edges aligned, tops equal.
    const QPoint corner = line_more->mapTo(&form, QPoint(0, 0));
    // Worked formula: popup x = button x + button width − popup width. A 30-wide button at x 800
    // with a 120-wide popup gives x 710.
    QCOMPARE(popup->pos(), QPoint(corner.x() + line_more->width() - popup->width(), corner.y()));
    QCOMPARE(OpenPenSizePopup(&form, line_more, SizeLinks(form)), popup);

    // The size goes straight through the links, so pen size, tool and setting change before any
    // event is processed.
    popup->ChooseSize(8);
    // No event processing needed: the size is in force at once.
    QCOMPARE(int(form.State().PenSize), 8);
    QCOMPARE(int(form.Tools().CurrentTool()), int(ToolChoice::Pencil));
    QCOMPARE(Setting("Varo2ToolsPenSize"), std::string("8"));
    QVERIFY(!form.Tablet().IsEnabled());
    // The size button's icon follows the chosen size: size 8 gives a 24 x 8 icon.
    QCOMPARE(line_more->iconSize(), QSize(24, 8));
  }

  void colourPickerWritesItsPanel() {
    QFrame panel;
    // PickPaletteColor runs a loop with its own popup as a top-level window. This timer finds that
    // popup inside the loop and chooses entry 16; in this mode the close timer is not running.
    QTimer::singleShot(0, [] {
      ColorPopup* popup = nullptr;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<ColorPopup*>(window)) popup = found;
      }
      QVERIFY(popup);
      QVERIFY(!popup->CloseTimer()->isActive());
      popup->ChooseColor(16);
    });
    QVERIFY(PickPaletteColor(&panel));
    // The chosen index and its colour are stored on the panel as its tag and colour value.
    QCOMPARE(PanelTag(&panel), 16);
    QCOMPARE(PanelColorValue(&panel), ColorRef(0x0000FF));
  }

  void chartFollowsItsDescription() {
    const QImage chart = MakeColorChart();
    // Cells are 9 pixels apart, so x = 9 × column + 4 samples the middle of each cell. Rows 2 and
    // 12 are checked against the expected tables, masked with 0xFFFFFF so alpha is ignored.
    QCOMPARE(chart.size(), QSize(145, 144));
    const QRgb red_row[16] = {0x3F0000, 0x5C0000, 0x780000, 0x940000, 0xB10000, 0xCD0000,
                              0xE90000, 0xFE0707, 0xFF2323, 0xFF3F3F, 0xFF5C5C, 0xFF7878,
                              0xFE9494, 0xFFB1B1, 0xFECDCD, 0xFFE9E9};
    const QRgb blue_row[16] = {0x000F3F, 0x00175C, 0x001E78, 0x002594, 0x002CB1, 0x0033CD,
                               0x003AE9, 0x0745FE, 0x235AFF, 0x3F6FFF, 0x5C84FF, 0x789AFF,
                               0x94AFFE, 0xB1C4FF, 0xCDD9FE, 0xE9EFFF};
    for (int column = 0; column < 16; ++column) {
      const int x = 9 * column + 4;
      QCOMPARE(chart.pixel(x, 9 * 2 + 4) & 0xFFFFFF, red_row[column]);
      QCOMPARE(chart.pixel(x, 9 * 12 + 4) & 0xFFFFFF, blue_row[column]);
    }
    QCOMPARE(chart.pixel(9 * 15 + 4, 4) & 0xFFFFFF, QRgb(0xF9F9F9));
    QCOMPARE(chart.pixel(4, 9 + 4) & 0xFFFFFF, QRgb(0x191919));
    // x 18 = 2 × 9 lies on a grid line. The comparison is unmasked, so alpha must match
    // kChartGridColor as well.
    QCOMPARE(chart.pixel(18, 40), kChartGridColor);
  }

  void mixerSetsFreeColours() {
    QWidget host;
    host.resize(800, 600);
    auto* scroll_box = new QWidget(&host);
    scroll_box->setGeometry(40, 60, 700, 500);
    std::vector<ColorRef> applied;
    auto apply = [&applied](ColorRef c) { applied.push_back(c); };
    // The mixer is parented to scroll_box and sits 20 pixels from its right edge and 10 from its
    // top: with a width of 700, x = 680 − mixer width.
    QPointer<ColorMixer> first = OpenColorMixer(&host, scroll_box, 0xFF0000, {}, apply);
    QCOMPARE(first->parentWidget(), scroll_box);
    QCOMPARE(first->pos(), QPoint(700 - first->width() - 20, 10));
    QCOMPARE(first->PreviewColor(), ColorRef(0xFF0000));

    // Only green to 10: the sliders do not start from the current colour.
    first->G()->setValue(10);
    QCOMPARE(applied.back(), RGBColor(0, 10, 0));

    // A grid line of the chart.
    first->PickFromChart(QPoint(9, 20));
    QCOMPARE(applied.back(), RGBColor(120, 124, 135));
    // The same point again changes nothing.
    const size_t count = applied.size();
    // A pick that gives the colour already in force calls apply no more.
    first->PickFromChart(QPoint(9, 20));
    QCOMPARE(applied.size(), count);

    // "其它颜色", cancelled: red stays at 100.
    QTimer::singleShot(0, [] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      }
    });
    first->ChooseOtherColor();
    QCOMPARE(first->R()->value(), 100);
    QCOMPARE(RedOf(applied.back()), 100);

    // Lightness at the top end: white over the base colour, applied too.
    first->LightnessSlider()->setValue(127);
    QCOMPARE(applied.back(), RGBColor(255, 255, 255));
    first->LightnessSlider()->setValue(0);
    QCOMPARE(applied.back(), RGBColor(0, 0, 0));

    // Closing hides; reopening replaces.
    first->close();
    QVERIFY(first);
    QPointer<ColorMixer> second = OpenColorMixer(&host, scroll_box, 0x00FF00, {}, apply);
    QVERIFY(!first);
    QCOMPARE(second->R()->value(), 0);
    QCOMPARE(host.findChildren<ColorMixer*>().size(), 1);
  }

  void fillStyleDialog() {
    QWidget host;
    host.resize(400, 400);
    auto* button = new QToolButton(&host);
    button->setGeometry(3, 119, 28, 46);
    int chosen = -1;
    QPointer<FillStyleDialog> dialog =
        OpenFillStyleDialog(&host, button, 0x0000FF, [&chosen](int style) { chosen = style; });
    QVERIFY(dialog);
    // The dialog opens at its button's top-left corner, (3, 119) in host coordinates.
    QCOMPARE(dialog->pos(), QPoint(3, 119));
    QVERIFY(!OpenFillStyleDialog(&host, button, 0, {}));  // already open: nothing
    QVERIFY(!dialog->KeepOpenBox()->isChecked());
    // Without keep-open, a choice calls back, stores ShapeBrushStyle, and the dialog deletes
    // itself once Settle runs.
    dialog->ChooseFillStyle(3);
    QCOMPARE(chosen, 3);
    QCOMPARE(Setting("ShapeBrushStyle"), std::string("3"));
    Settle();
    QVERIFY(!dialog);

    // "始终显示" keeps it open and is stored when ticked.
    dialog = OpenFillStyleDialog(&host, button, 0x0000FF, [&chosen](int style) { chosen = style; });
    // Ticking the box writes pBurshStyleDisplayTrue at once. A later choice still calls back, but
    // the dialog survives Settle.
    dialog->KeepOpenBox()->click();
    QCOMPARE(Setting("pBurshStyleDisplayTrue"), std::string("1"));
    dialog->ChooseFillStyle(5);
    Settle();
    QVERIFY(dialog);
    QCOMPARE(chosen, 5);
    QVERIFY(dialog->windowTitle() != "OK");
  }
};

QTEST_MAIN(PalettesPopupsTest)
#include "palettes_popups_test.moc"
