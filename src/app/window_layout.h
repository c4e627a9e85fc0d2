#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "app/command.h"
#include "core/drawing/tool_choice.h"
#include "core/system/types.h"

class QAction;
class QCheckBox;
class QMainWindow;
class QScrollArea;
class QToolButton;
class QWidget;

namespace morvelo::app {

class CanvasView;
class Ruler;
class RulerCorner;
class StatusBar;

// The main window's widgets, built into it: the menu, the file tool bar, the
// drawing tool bar with the shadow box, the tool column, the rulers round the
// scroll area that holds the canvas view, and the status bar. Every button
// and menu item runs a Command or chooses a tool through the two functions
// given; object names (lower camel case) serve lookups in tests only.
class WindowLayout {
 public:
  WindowLayout(QMainWindow* window, std::function<void(Command)> run_command,
               std::function<void(ToolChoice)> choose_tool);

  QToolButton* Button(const QString& name) const;
  QAction* Action(const QString& name) const;
  CanvasView* View() const { return m_canvas_view; }
  QScrollArea* ScrollArea() const { return m_scroll_area; }
  Ruler* RulerTop() const { return m_ruler_top; }
  Ruler* RulerLeft() const { return m_ruler_left; }
  StatusBar* Status() const { return m_status_bar; }
  QCheckBox* ShadowBox() const { return m_shadow; }

  // Enables or disables every tool button of the drawing tool bar and the
  // tool column, then the save and publish actions; the size, colour, eraser
  // and mixer actions follow `real_canvas` (not the 1 x 1 placeholder).
  void EnableTools(bool enabled, bool real_canvas);
  void UpdateActions(bool real_canvas);

  // The glyphs that show the drawing state: the colour button in `color`,
  // the size button at `pen_size`, the quick colour buttons in theirs.
  void PaintGlyphs(ColorRef color, int pen_size);
  void PaintPenSize(int pen_size);
  void PaintColor(ColorRef color);
  // The rectangle and circle buttons show their sample in `fill_style`.
  void PaintShapeSamples(int fill_style);

 private:
  // What a tool-bar button does: runs a command, chooses a tool, or follows
  // an action (shows its caption and state).
  struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* hint;
    const char* action;
    std::optional<Command> command;
    std::optional<ToolChoice> tool;
  };

  void BuildMenu();
  void BuildToolBars(QWidget* central);
  QToolButton* AddButton(QWidget* panel, const ButtonSpec& spec);
  QAction* MakeAction(const char* name, const char* caption, std::optional<Command> command);

  QMainWindow* m_window;
  std::function<void(Command)> m_run_command;
  std::function<void(ToolChoice)> m_choose_tool;
  QHash<QString, QAction*> m_actions;
  QWidget* m_file_tool_bar = nullptr;
  QWidget* m_drawing_tool_bar = nullptr;
  QWidget* m_tool_column = nullptr;
  QCheckBox* m_shadow = nullptr;
  RulerCorner* m_ruler_corner = nullptr;
  Ruler* m_ruler_top = nullptr;
  Ruler* m_ruler_left = nullptr;
  QScrollArea* m_scroll_area = nullptr;
  CanvasView* m_canvas_view = nullptr;
  StatusBar* m_status_bar = nullptr;
};

}  // namespace morvelo::app
