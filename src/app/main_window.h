#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/command.h"
#include "app/file_commands.h"
#include "app/qt_tablet_device.h"
#include "app/start_screen.h"
#include "app/window_layout.h"
#include "core/canvas/canvas_model.h"
#include "core/drawing/library_shape_painter.h"
#include "core/drawing/tool_controller.h"

class QAction;
class QScrollArea;
class QToolButton;

namespace morvelo::app {

class CanvasHost;
class CanvasView;
class PublishAction;
class TextPanel;
class NotificationStack;
class Ruler;
class StatusBar;

// The main window: composes the canvas, the tool controller with the tablet
// and the library shapes, the widgets (WindowLayout), the host the tools
// reach them through (CanvasHost) and the file commands (FileCommands), and
// dispatches the tool bars' and the menu's commands and the shortcut keys.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments` are the command-line arguments after the program name.
  explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Performs a command of the tool bars or the menu, then shows what it drew.
  void RunCommand(Command command);
  // Chooses a tool as its button does, then shows what that drew.
  void ChooseTool(ToolChoice choice);
  // The character handler of the key preview.
  void HandleShortcutKey(const QString& text);

  // Enables or disables the tool buttons and the actions that need a canvas.
  void EnableTools(bool enabled);
  // Builds a new canvas (placeholder, start canvas).
  void SetupCanvas(int width, int height, ColorRef color);
  // The start screen's close request: makes the first blank canvas when only
  // the placeholder exists.
  void MakeFirstCanvas();
  // Opens the start screen (not modal, timer on).
  void OpenStartScreen();
  // Shows a sliding notification titled "系统消息".
  void ShowSystemMessage(const QString& text);

  // Accessors for the shell and for tests.
  DrawingState& State() { return m_tools->State(); }
  CanvasModel& Canvas() { return m_canvas; }
  ToolController& Tools() { return *m_tools; }
  FileCommands& Files() { return *m_files; }
  const std::string& WorkName() const { return m_files->WorkName(); }
  WorkFileHeader& WorkHeader() { return m_files->WorkHeader(); }
  PublishAction& Publisher() { return *m_publish; }
  TextPanel* TextPanelWidget() const { return m_text_panel; }
  CanvasView* CanvasWidget() const { return m_layout->View(); }
  QScrollArea* ScrollArea() const { return m_layout->ScrollArea(); }
  StatusBar* StatusBarWidget() const { return m_layout->Status(); }
  Ruler* RulerTop() const { return m_layout->RulerTop(); }
  Ruler* RulerLeft() const { return m_layout->RulerLeft(); }
  NotificationStack* Notifications() const { return m_notifications; }
  StartScreen* StartScreenWindow() const { return m_start_screen; }
  QToolButton* Button(const QString& name) const { return m_layout->Button(name); }
  QAction* Action(const QString& name) const { return m_layout->Action(name); }
  QtTabletDevice& Tablet() { return m_tablet; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartUp(const QStringList& arguments);
  // Fills the handler of every command.
  void BuildCommandTable();
  void PaintGlyphs();
  bool HasRealCanvas() const;
  void DownloadTabletRegistryFile();
  void ShowAboutBox();

  CanvasModel m_canvas;
  QtTabletDevice m_tablet;
  // Declared before the tools, which paint library shapes through it.
  LibraryShapePainter m_shape_renderer;
  std::unique_ptr<WindowLayout> m_layout;
  TextPanel* m_text_panel = nullptr;
  // Declared before the tools, which reach the widgets through it.
  std::unique_ptr<CanvasHost> m_host;
  std::unique_ptr<ToolController> m_tools;
  std::unique_ptr<FileCommands> m_files;
  PublishAction* m_publish = nullptr;
  NotificationStack* m_notifications = nullptr;
  QPointer<StartScreen> m_start_screen;
  std::array<std::function<void()>, kCommandCount> m_commands;
  int m_notification_count = 0;
  bool m_shown_once = false;
  const QEvent* m_last_key_event = nullptr;
  ulong m_last_key_time = 0;
};

}  // namespace morvelo::app
