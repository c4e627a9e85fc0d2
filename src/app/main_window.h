#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/command.h"
#include "app/start_screen.h"
#include "app/tablet_adapter.h"
#include "core/documents/work_file.h"
#include "core/documents/work_file_header.h"
#include "core/drawing/canvas_model.h"
#include "core/drawing/drawing_host.h"
#include "core/drawing/library_shape_painter.h"
#include "core/drawing/tool_controller.h"

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QScrollArea;
class QTabletEvent;
class QToolButton;

namespace morvelo::app {

class CanvasView;
class PublishAction;
class TextPanel;
class NotificationStack;
class Ruler;
class RulerCorner;
class StatusBar;

// The main window: two tool bars across the top, the tool column on the
// left, the canvas view with its rulers, the status bar and the main menu. It
// owns the canvas, the tool controller and the tablet, routes every button,
// key and canvas event to the tools, and is the tools' host.
class MainWindow : public QMainWindow, public DrawingHost {
  Q_OBJECT

 public:
  // `arguments` are the command-line arguments after the program name.
  explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Enables or disables every tool button of the drawing tool bar and the
  // tool column, then the save and publish actions.
  void EnableTools(bool enabled);

  // Builds a new canvas (placeholder, start canvas, new canvas, opened work).
  void SetupCanvas(int width, int height, ColorRef color);

  // Shows a sliding notification titled "系统消息".
  void ShowSystemMessage(const QString& text);

  // Performs a command of the tool bars or the menu, then shows what it drew.
  void RunCommand(Command command);

  // The canvas handlers' window part, in canvas pixels.
  void HandleCanvasWheel(int steps_up, int delta);
  // Handles one tablet event as the tablet packet handler does.
  void HandleTabletEvent(QTabletEvent* event);
  // The character handler of the key preview.
  void HandleShortcutKey(const QString& text);

  // The file commands of the tool bar and the menu. Each failure is shown in
  // a message box naming the file and the reason; the canvas stays as it was.
  void NewFile();
  void OpenWork();
  // Opens `path` as the open action does (the extension in any case).
  Status OpenWorkPath(const QString& path);
  void SaveWork();
  // Writes the flattened picture to `path` in the format its extension names.
  Status ExportPicture(const QString& path);
  void ExportWithDialog();
  void RenameWork();
  void ImportCourseware();
  // Writes the picture into the configuration folder and asks the desktop's
  // wallpaper portal to show it.
  void SetAsWallpaper();
  // The flattened picture of the canvas: colour, background, drawing and a
  // shown floating piece.
  Bitmap32 FlattenedPicture();
  // The name of the current work (UTF-8), as the status bar shows it.
  const std::string& WorkName() const { return m_work_name; }
  PublishAction& Publisher() { return *m_publish; }
  TextPanel* TextPanelWidget() const { return m_text_panel; }

  // The start screen's close request: makes the first blank canvas when only
  // the placeholder exists.
  void MakeFirstCanvas();

  // Opens the start screen (not modal, timer on).
  void OpenStartScreen();

  // Accessors for the shell and for tests.
  DrawingState& State() { return m_tools->State(); }
  CanvasModel& Canvas() { return m_canvas; }
  ToolController& Tools() { return *m_tools; }
  CanvasView* CanvasWidget() const { return m_canvas_view; }
  QScrollArea* ScrollArea() const { return m_scroll_area; }
  StatusBar* StatusBarWidget() const { return m_status_bar; }
  Ruler* RulerTop() const { return m_ruler_top; }
  Ruler* RulerLeft() const { return m_ruler_left; }
  NotificationStack* Notifications() const { return m_notifications; }
  StartScreen* StartScreenWindow() const { return m_start_screen; }
  QToolButton* Button(const QString& name) const;
  QAction* Action(const QString& name) const;
  QtTabletDevice& Tablet() { return m_tablet; }
  int NotificationCount() const { return m_notification_count; }
  // The header of the current work, written at the start of every work file.
  WorkFileHeader& WorkHeader() { return m_work_header; }

  // DrawingHost.
  void SetCanvasCursor(CanvasCursor cursor) override;
  void FocusCanvas() override;
  void ShowSelectionBox(const Rect& box) override;
  void HideSelectionBox() override;
  void ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                     bool reset_size) override;
  void HideTextPanel() override;
  bool TextPanelVisible() const override;
  Point TextPanelPosition() const override;
  std::vector<std::string> TextPanelLines() const override;
  TextPanelFont TextPanelFontInfo() const override;
  void ClearTextPanel() override;
  bool AskYesNo(const std::string& text, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ShowNotification(const std::string& text) override;
  bool ShadowChecked() const override;
  bool TextInputHasFocus() const override;
  void PenSizeGlyphChanged(int pen_size) override;
  void ColorSamplesChanged(ColorRef color) override;
  void ShowPointerPosition(int x, int y) override;
  void StoreSetting(const std::string& key, const std::string& value) override;
  void OfferDriverDownload() override;
  void ScrollCanvasBy(int pixels) override;
  void ScrollCanvasLines(int lines) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartUp(const QStringList& arguments);
  void BuildMenu();
  void BuildToolBars(QWidget* central);
  // Fills the handler of every command.
  void BuildCommandTable();
  // A tool button named `name`: bound to `action` when given (it then shows
  // the action's caption and state), otherwise running `command`.
  QToolButton* AddButton(QWidget* panel, const char* name, const char* caption, const char* hint,
                         QAction* action, std::optional<Command> command);
  // An action named `name` that runs `command` when given.
  QAction* MakeAction(const char* name, const char* caption, std::optional<Command> command);
  void UpdateActions();
  void PaintGlyphs();
  void BuildTextPanel();
  // Opens the work named on the command line onto a new canvas.
  Status OpenWorkFromCommandLine(const std::string& path);
  // Finishes what the window shows of a canvas the core has just rebuilt
  // for a new, opened or imported work, and takes over its header and name.
  void AdoptCanvas(const CanvasPlan& plan, const WorkFileHeader& header, const std::string& name);
  // Finishes the pending tool and hides the text panel before the canvas is
  // replaced.
  void PrepareForNewCanvas();
  void ShowFileError(const QString& path, const Status& status);
  // Restyles the rectangle and circle tool buttons for the fill style.
  void PaintShapeSamples();
  void DownloadTabletRegistryFile();
  void ShowAboutBox();

  CanvasModel m_canvas;
  QtTabletDevice m_tablet;
  // Declared before the tools, which paint library shapes through it.
  LibraryShapePainter m_shape_renderer;
  std::unique_ptr<ToolController> m_tools;
  std::string m_work_name;
  PublishAction* m_publish = nullptr;
  WorkFileHeader m_work_header{};
  int m_notification_count = 0;
  bool m_shown_once = false;
  const QEvent* m_last_key_event = nullptr;
  ulong m_last_key_time = 0;

  QWidget* m_file_tool_bar = nullptr;
  QWidget* m_drawing_tool_bar = nullptr;
  QWidget* m_tool_column = nullptr;
  QCheckBox* m_shadow = nullptr;
  RulerCorner* m_ruler_corner = nullptr;
  Ruler* m_ruler_top = nullptr;
  Ruler* m_ruler_left = nullptr;
  QScrollArea* m_scroll_area = nullptr;
  CanvasView* m_canvas_view = nullptr;
  TextPanel* m_text_panel = nullptr;
  StatusBar* m_status_bar = nullptr;
  NotificationStack* m_notifications = nullptr;
  QPointer<StartScreen> m_start_screen;
  QHash<QString, QAction*> m_actions;
  std::array<std::function<void()>, kCommandCount> m_commands;
};

}  // namespace morvelo::app
