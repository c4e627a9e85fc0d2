/*
 * Collects the settings of a new canvas: a name, a canvas colour, one of three background modes,
 * and the size, grid and stele options, each number edited as text. The constructor fills every
 * field from the stored settings, SelectMode enables only the option panels the chosen mode uses,
 * and clicks on the three colour panels open the palette picker. Confirm checks the name and size,
 * writes all values back to the settings and accepts; Choice reads the fields as numbers, and
 * ToNewCanvasOptions turns that choice into the core's NewCanvasOptions.
 */
#include "app/dialogs/new_canvas_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/application.h"
#include "app/message_box.h"
#include "app/palettes/color_popup.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"

namespace morvelo::app {

namespace {

namespace keys = setting_keys;

// Converts between QString and the std::string keys and values of ReadSetting, passing
// default_value through.
QString Setting(const char* key, const QString& default_value) {
  return QString::fromStdString(ReadSetting(key, default_value.toStdString()));
}

// A spin box's value: its text as a decimal integer, or 1.
int SpinValue(const QLineEdit* box) {
  bool ok = false;
  const int value = box->text().trimmed().toInt(&ok, 10);
  // " 640 " reads as 640; "abc" or an empty box reads as 1, so Choice never gets a non-number.
  return ok ? value : 1;
}

bool IsDecimalInteger(const QString& text) {
  // Only whether StrictToInt succeeds counts; Confirm uses this to reject a width or height that
  // is not a whole number before SpinValue could turn it into 1.
  Result<int> value = StrictToInt(text.toStdString());
  return value.ok();
}

QLineEdit* MakeSpin(QWidget* parent, const char* name, QRect geometry) {
  // No validator is set, so any text can be typed; LimitOnLeave and SpinValue bring it to a number
  // later.
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(geometry);
  return label;
}

QFrame* MakeColorPanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setCursor(Qt::PointingHandCursor);
  return panel;
}

// Leaving a spin box brings its value into 1..1024; a value set as text is
// kept until then.
void LimitOnLeave(QLineEdit* box) {
  // For example "2000" becomes "1024" and "0" becomes "1" when editing finishes; text that is not
  // a number is left as typed.
  QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok, 10);
    if (ok && (value < 1 || value > 1024))
      box->setText(QString::number(std::clamp(value, 1, 1024)));
  });
}

void SetOptionPanelActive(QFrame* panel, bool active) {
  // Every child widget of the panel, labels included, follows the panel's state.
  for (QWidget* child : panel->findChildren<QWidget*>()) child->setEnabled(active);
  panel->setFrameStyle(active ? (QFrame::Panel | QFrame::Raised) : QFrame::NoFrame);
  // Auto-fill must be on for the Window colour below to paint the panel's background: near-white
  // when active, the style's button colour when not.
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, active
                                     ? QColor(250, 250, 250)
                                     : panel->style()->standardPalette().color(QPalette::Button));
  panel->setPalette(pal);
}

}  // namespace

NewCanvasDialog::NewCanvasDialog(QWidget* parent, QSize scroll_box_size)
    : QDialog(parent), m_scroll_box_size(scroll_box_size) {
  setObjectName("newCanvasDialog");
  setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral("(新建文件)"));
  setFixedSize(560, 420);

  MakeLabel(this, "名称", QRect(12, 12, 60, 20));
  m_name = new QLineEdit(this);
  m_name->setObjectName("nameEdit");
  m_name->setMaxLength(100);
  m_name->setGeometry(80, 12, 300, 22);
  MakeLabel(this, "画布颜色", QRect(392, 12, 60, 20));
  m_canvas_color = MakeColorPanel(this, "canvasColor", QRect(456, 10, 90, 24));
  // The dialog filters this panel's events so a click on it can open the palette picker in
  // eventFilter.
  m_canvas_color->installEventFilter(this);

  const char* mode_names[3] = {"无格式", "米字格", "横竖碑"};
  for (int i = 0; i < 3; ++i) {
    m_modes[i] = new QRadioButton(QString::fromUtf8(mode_names[i]), this);
    m_modes[i]->setObjectName(QStringLiteral("modeButton%1").arg(i + 1));
    m_modes[i]->setGeometry(12 + 120 * i, 44, 110, 20);
    // Button index i runs from 0 to 2 and selects mode i + 1; i is captured by value.
    connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { SelectMode(i + 1); });
  }

  // Canvas size.
  m_panels[0] = new QFrame(this);
  m_panels[0]->setObjectName("plainPanel");
  m_panels[0]->setGeometry(12, 72, 536, 90);
  MakeLabel(m_panels[0], "画布参考", QRect(8, 8, 70, 20));
  m_presets = new QComboBox(m_panels[0]);
  m_presets->setObjectName("presetList");
  m_presets->setGeometry(80, 6, 130, 22);
  // The preset texts carry the width and height around a "*", which SelectPreset splits; the last
  // entry has no "*" and takes the scroll box size.
  for (const char* preset : {"640  * 480", "800  * 600", "1024 * 768", "1280 * 854", "1280 * 960",
                             "1440 * 900", "屏幕大小"}) {
    m_presets->addItem(QString::fromUtf8(preset));
  }
  // Index 2 is "1024 * 768"; setting it does not fill the width and height, because activated
  // fires only when the user chooses.
  m_presets->setCurrentIndex(2);
  connect(m_presets, &QComboBox::activated, this, &NewCanvasDialog::SelectPreset);
  MakeLabel(m_panels[0], "宽度（像素值）", QRect(8, 36, 100, 20));
  m_width = MakeSpin(m_panels[0], "widthEdit", QRect(110, 34, 80, 22));
  MakeLabel(m_panels[0], "高度（像素值）", QRect(210, 36, 100, 20));
  m_height = MakeSpin(m_panels[0], "heightEdit", QRect(312, 34, 80, 22));
  MakeLabel(m_panels[0], "小贴士：画布的宽度、高度值确定书写绘画的区域范围。",
            QRect(8, 62, 500, 20));

  // Grid.
  m_panels[1] = new QFrame(this);
  m_panels[1]->setObjectName("gridPanel");
  m_panels[1]->setGeometry(12, 170, 536, 90);
  MakeLabel(m_panels[1], "米格（行数）", QRect(8, 8, 90, 20));
  m_rows = MakeSpin(m_panels[1], "gridRowsEdit", QRect(100, 6, 70, 22));
  MakeLabel(m_panels[1], "米格（列数）", QRect(190, 8, 90, 20));
  m_columns = MakeSpin(m_panels[1], "gridColumnsEdit", QRect(282, 6, 70, 22));
  MakeLabel(m_panels[1], "大小（像素值）", QRect(8, 38, 100, 20));
  m_cell = MakeSpin(m_panels[1], "gridCellEdit", QRect(110, 36, 70, 22));
  MakeLabel(m_panels[1], "边框颜色", QRect(190, 38, 70, 20));
  m_grid_color = MakeColorPanel(m_panels[1], "gridColor", QRect(262, 36, 60, 22));
  m_grid_color->installEventFilter(this);

  // Stele lines.
  m_panels[2] = new QFrame(this);
  m_panels[2]->setObjectName("stelePanel");
  m_panels[2]->setGeometry(12, 268, 536, 90);
  MakeLabel(m_panels[2], "横竖方式", QRect(8, 8, 70, 20));
  m_stele_layout = new QComboBox(m_panels[2]);
  m_stele_layout->setObjectName("steleLayoutList");
  m_stele_layout->setGeometry(80, 6, 100, 22);
  for (const char* layout : {"竖向碑", "横向碑", "格子碑"}) {
    m_stele_layout->addItem(QString::fromUtf8(layout));
  }
  MakeLabel(m_panels[2], "间距（像素值）", QRect(190, 8, 100, 20));
  m_stele_spacing = MakeSpin(m_panels[2], "steleSpacingEdit", QRect(292, 6, 70, 22));
  MakeLabel(m_panels[2], "边框颜色", QRect(8, 38, 70, 20));
  m_stele_color = MakeColorPanel(m_panels[2], "steleColor", QRect(80, 36, 60, 22));
  m_stele_color->installEventFilter(this);

  // All six numeric boxes get the same 1..1024 clamp when editing finishes.
  for (QLineEdit* box : {m_width, m_height, m_rows, m_columns, m_cell, m_stele_spacing}) {
    LimitOnLeave(box);
  }

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName("okButton");
  ok->setGeometry(360, 380, 86, 28);
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &NewCanvasDialog::Confirm);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName("cancelButton");
  cancel->setGeometry(456, 380, 86, 28);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_name, &QLineEdit::returnPressed, this, &NewCanvasDialog::Confirm);

  // Set-up from the settings.
  const int color_index =
      LenientToInt(ReadSetting(keys::kNewCanvasColorIndex, ""), keys::kColorIndexFallback);
  // The stored index picks the shown colour through PaletteColor and is passed along with it; a
  // stored value that cannot be read falls back to kColorIndexFallback.
  SetPanelColor(m_canvas_color, PaletteColor(color_index), color_index);
  // Without stored values the size defaults to the scroll box less 16 pixels: an 800 x 600 box
  // gives 784 x 584.
  m_width->setText(Setting(keys::kNewCanvasWidth, QString::number(scroll_box_size.width() - 16)));
  m_height->setText(
      Setting(keys::kNewCanvasHeight, QString::number(scroll_box_size.height() - 16)));
  m_rows->setText(Setting(keys::kGridRows, keys::kDefaultGridRows));
  m_columns->setText(Setting(keys::kGridColumns, keys::kDefaultGridColumns));
  m_cell->setText(Setting(keys::kGridCellSize, keys::kDefaultGridCellSize));
  SetPanelColor(m_grid_color, ColorRef(LenientToInt(
                                  ReadSetting(keys::kGridColor, keys::kDefaultGridColor), 255)));
  const QString mode = Setting(keys::kBackgroundMode, keys::kDefaultBackgroundMode);
  // A stored "1" or "2" selects that mode and any other text selects mode 3; this runs after all
  // three panels exist, since SelectMode changes them.
  SelectMode(mode == "1" ? 1 : mode == "2" ? 2 : 3);
  m_stele_spacing->setText(Setting(keys::kSteleSpacing, keys::kDefaultSteleSpacing));
  // The stored layout is clamped to the three list entries, 0..2.
  m_stele_layout->setCurrentIndex(std::clamp(
      LenientToInt(ReadSetting(keys::kSteleLayout, keys::kDefaultSteleLayout), 0), 0, 2));
  SetPanelColor(m_stele_color, ColorRef(LenientToInt(
                                   ReadSetting(keys::kSteleColor, keys::kDefaultSteleColor), 0)));
}

QRadioButton* NewCanvasDialog::ModeButton(int mode) const {
  // Mode numbers are 1-based; anything outside 1..3 gives null.
  return mode >= 1 && mode <= 3 ? m_modes[mode - 1] : nullptr;
}

QFrame* NewCanvasDialog::ModePanel(int mode) const {
  return mode >= 1 && mode <= 3 ? m_panels[mode - 1] : nullptr;
}

void NewCanvasDialog::SelectMode(int mode) {
  if (mode < 1 || mode > 3) return;
  m_modes[mode - 1]->setChecked(true);
  // The size panel is active in modes 1 and 3, the grid panel only in mode 2 and the stele panel
  // only in mode 3, so mode 3 uses both the size and the stele options.
  SetOptionPanelActive(m_panels[0], mode != 2);
  SetOptionPanelActive(m_panels[1], mode == 2);
  SetOptionPanelActive(m_panels[2], mode == 3);
}

void NewCanvasDialog::SelectPreset(int index) {
  const QString text = m_presets->itemText(index);
  // "1280 * 854" has its "*" at index 5 and splits into "1280" and "854"; the extra spaces in
  // entries such as "640  * 480" are trimmed away.
  const int star = text.indexOf('*');
  // No "*" means the last entry: the scroll box size less 16, the same default the constructor
  // uses.
  if (star < 0) {
    m_width->setText(QString::number(m_scroll_box_size.width() - 16));
    m_height->setText(QString::number(m_scroll_box_size.height() - 16));
    return;
  }
  m_width->setText(text.left(star).trimmed());
  m_height->setText(text.mid(star + 1).trimmed());
}

bool NewCanvasDialog::eventFilter(QObject* watched, QEvent* event) {
  // A mouse release on any of the three colour panels opens the palette picker for that panel and
  // is consumed; every other event goes on to QDialog.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (QFrame* panel : {m_canvas_color, m_grid_color, m_stele_color}) {
      if (watched == panel) {
        PickPaletteColor(panel);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

NewCanvasChoice NewCanvasDialog::Choice() const {
  NewCanvasChoice choice;
  choice.Name = m_name->text().trimmed();
  choice.ColorIndex = PanelTag(m_canvas_color);
  choice.CanvasColor = PanelColorValue(m_canvas_color);
  // The numbers come through SpinValue, so a box holding no number reads as 1; nothing is clamped
  // here.
  choice.Width = SpinValue(m_width);
  choice.Height = SpinValue(m_height);
  // The mode follows the checked button, and is 3 when neither of the first two is checked.
  choice.Mode = m_modes[0]->isChecked() ? 1 : m_modes[1]->isChecked() ? 2 : 3;
  choice.GridRows = SpinValue(m_rows);
  choice.GridColumns = SpinValue(m_columns);
  choice.GridCell = SpinValue(m_cell);
  choice.GridColor = PanelColorValue(m_grid_color);
  choice.SteleLayout = m_stele_layout->currentIndex();
  choice.SteleSpacing = SpinValue(m_stele_spacing);
  choice.SteleColor = PanelColorValue(m_stele_color);
  return choice;
}

void NewCanvasDialog::Confirm() {
  // The checks run name first, then width and height; the first failure warns and keeps the dialog
  // open. Rows, columns, cell size and spacing are not checked here.
  m_name->setText(m_name->text().trimmed());
  if (m_name->text().isEmpty()) {
    ShowMessage(this, QStringLiteral("请输入文件名称。"), QMessageBox::Ok, QMessageBox::Warning);
    m_name->setFocus();
    return;
  }
  if (!IsDecimalInteger(m_width->text()) || !IsDecimalInteger(m_height->text())) {
    ShowMessage(this, QStringLiteral("画布宽度、高度不合理，需要整数值。"), QMessageBox::Ok,
                QMessageBox::Warning);
    return;
  }
  const NewCanvasChoice choice = Choice();
  // Sizes and spacing are stored as their trimmed text, while mode, layout and colours are stored
  // as the numbers Choice produced.
  const std::pair<const char*, QString> settings[] = {
      {keys::kNewCanvasColorIndex, QString::number(choice.ColorIndex)},
      {keys::kNewCanvasWidth, m_width->text().trimmed()},
      {keys::kNewCanvasHeight, m_height->text().trimmed()},
      {keys::kGridRows, m_rows->text().trimmed()},
      {keys::kGridColumns, m_columns->text().trimmed()},
      {keys::kGridCellSize, m_cell->text().trimmed()},
      {keys::kBackgroundMode, QString::number(choice.Mode)},
      {keys::kSteleLayout, QString::number(choice.SteleLayout)},
      {keys::kSteleSpacing, m_stele_spacing->text().trimmed()},
      {keys::kSteleColor, QString::number(choice.SteleColor)},
      {keys::kGridColor, QString::number(choice.GridColor)},
  };
  // Writing stops at the first failure, so the settings before it stay written and the dialog does
  // not accept.
  for (const auto& [key, value] : settings) {
    Status written = WriteSetting(key, value.toStdString());
    if (!written.ok()) {
      // The canvas is not rebuilt when the settings cannot be kept.
      ShowMessage(this, QString::fromStdString(written.error().message), QMessageBox::Ok,
                  QMessageBox::Warning);
      return;
    }
  }
  accept();
}

NewCanvasOptions ToNewCanvasOptions(const NewCanvasChoice& choice) {
  // ColorIndex is not carried over; Mode and SteleLayout are narrowed to uint8_t, which holds
  // their ranges 1..3 and 0..2, and the name becomes a UTF-8 std::string.
  NewCanvasOptions options;
  options.Name = choice.Name.toStdString();
  options.Width = choice.Width;
  options.Height = choice.Height;
  options.CanvasColor = choice.CanvasColor;
  options.BackgroundMode = uint8_t(choice.Mode);
  options.GridRows = choice.GridRows;
  options.GridColumns = choice.GridColumns;
  options.GridCellSize = choice.GridCell;
  options.GridColor = choice.GridColor;
  options.SteleLayout = uint8_t(choice.SteleLayout);
  options.SteleSpacing = choice.SteleSpacing;
  options.SteleColor = choice.SteleColor;
  return options;
}

}  // namespace morvelo::app
