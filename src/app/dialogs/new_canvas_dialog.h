#pragma once

#include <QDialog>
#include <QString>

#include "core/documents/new_canvas.h"
#include "core/system/types.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QFrame;

namespace morvelo::app {

// The values of the new-canvas dialog once it was confirmed.
struct NewCanvasChoice {
  QString Name;
  int ColorIndex = 39;
  ColorRef CanvasColor = 0xFFFFFF;
  int Width = 1;
  int Height = 1;
  int Mode = 1;  // 1 plain "无格式", 2 grid "米字格", 3 stele "横竖碑"
  int GridRows = 1, GridColumns = 1, GridCell = 1;
  ColorRef GridColor = 255;
  int SteleLayout = 0, SteleSpacing = 1;
  ColorRef SteleColor = 0;
};

// The new-canvas dialog: the work name, the canvas colour, the size with its
// presets, and the background mode with the grid and stele parameters. Its
// OK checks the name and the size texts and writes the settings in their
// order; Cancel closes it without a result.
class NewCanvasDialog : public QDialog {
  Q_OBJECT

 public:
  // `scroll_box_size` is the main window's canvas area, for the default size
  // and the "屏幕大小" preset (each side minus 16).
  NewCanvasDialog(QWidget* parent, QSize scroll_box_size);

  QLineEdit* NameEdit() const { return m_name; }
  QLineEdit* WidthEdit() const { return m_width; }
  QLineEdit* HeightEdit() const { return m_height; }
  QComboBox* PresetList() const { return m_presets; }
  QRadioButton* ModeButton(int mode) const;
  QLineEdit* GridRowsEdit() const { return m_rows; }
  QLineEdit* GridColumnsEdit() const { return m_columns; }
  QLineEdit* GridCellEdit() const { return m_cell; }
  QComboBox* SteleLayoutList() const { return m_stele_layout; }
  QLineEdit* SteleSpacingEdit() const { return m_stele_spacing; }
  QFrame* CanvasColorPanel() const { return m_canvas_color; }
  QFrame* GridColorPanel() const { return m_grid_color; }
  QFrame* SteleColorPanel() const { return m_stele_color; }
  QFrame* ModePanel(int mode) const;

  // The values as they stand (spin texts read leniently: 1 when not a number).
  NewCanvasChoice Choice() const;

  // "确定": the checks, the settings, then accept.
  void Confirm();
  // Selects a background mode and switches the panels.
  void SelectMode(int mode);
  void SelectPreset(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSize m_scroll_box_size;
  QLineEdit* m_name;
  QFrame* m_canvas_color;
  QComboBox* m_presets;
  QLineEdit* m_width;
  QLineEdit* m_height;
  QRadioButton* m_modes[3];
  QFrame* m_panels[3];
  QLineEdit* m_rows;
  QLineEdit* m_columns;
  QLineEdit* m_cell;
  QFrame* m_grid_color;
  QComboBox* m_stele_layout;
  QLineEdit* m_stele_spacing;
  QFrame* m_stele_color;
};

// The core's new-canvas options for a confirmed choice; BuildNewCanvas then
// sizes the canvas, fills the work header and draws the background.
NewCanvasOptions ToNewCanvasOptions(const NewCanvasChoice& choice);

}  // namespace morvelo::app
