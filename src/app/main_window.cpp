/*
 * Builds the main window and wires its parts together. The layout reports commands and tool
 * choices back through callbacks; the canvas host, tool controller, file commands and publish
 * action all work on the one canvas model, and a command table maps each Command to a handler.
 * Construction order matters because later parts take pointers to earlier ones, and the destructor
 * detaches the view from the tools and clears the global hooks. StartUp resets the drawing state
 * from settings and either opens a work named on the command line or leaves a 1x1 placeholder
 * canvas; the first show opens the start screen, whose closing makes the first real canvas.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/application.h"
#include "app/canvas_host.h"
#include "app/canvas_view.h"
#include "app/cursor_table.h"
#include "app/desktop_colors.h"
#include "app/dialogs/file_dialogs.h"
#include "app/message_box.h"
#include "app/notification_stack.h"
#include "app/online/form_post.h"
#include "app/online/publish_action.h"
#include "app/online/service_addresses.h"
#include "app/online/tablet_registry_download.h"
#include "app/online/update_check.h"
#include "app/palettes/color_mixer.h"
#include "app/palettes/color_popup.h"
#include "app/palettes/fill_style_dialog.h"
#include "app/palettes/pen_size_popup.h"
#include "app/palettes/shape_chooser.h"
#include "app/palettes/text_panel.h"
#include "app/progress_window.h"
#include "app/setting_writes.h"
#include "app/status_bar.h"
#include "app/web_links.h"
#include "core/documents/image_export.h"
#include "core/documents/work_file.h"
#include "core/palettes/palette_colors.h"
#include "core/system/file_association.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"
#include "core/system/system_colors.h"
#include "core/system/utilities.h"

namespace morvelo::app {

namespace {

namespace keys = setting_keys;

// The canvas colour of the placeholder and of the start canvas: window white.
constexpr ColorRef kWindowColor = RGBColor(255, 255, 255);

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The quick colour buttons and the colour-table indexes they choose.
constexpr std::pair<Command, int> kQuickColors[] = {{Command::QuickRed, 16},
                                                    {Command::QuickBlue, 13},
                                                    {Command::QuickGreen, 11},
                                                    {Command::QuickBlack, 0}};

}  // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  setObjectName("mainWindow");
  resize(972, 594);
  QFont window_font(QStringLiteral("宋体"));
  window_font.setPointSize(9);
  setFont(window_font);
  setWindowIcon(QIcon(ApplicationIcon()));
  // The layout gets callbacks instead of a window pointer; every command then passes through
  // RunCommand and every tool choice through ChooseTool, each ending with a flush of the view.
  m_layout = std::make_unique<WindowLayout>(
      this, [this](Command command) { RunCommand(command); },
      [this](ToolChoice choice) { ChooseTool(choice); });
  m_notifications = new NotificationStack(this);
  m_notifications->setObjectName("notifications");
  auto notify = [this](const QString& text) { ShowSystemMessage(text); };
  // Both hooks are global; the destructor clears them again so nothing calls into a destroyed
  // window.
  SetSystemColorProvider(DesktopSystemColor);
  SetSettingFailureReporter(notify);

  // The floating text input of the text tool, inside the canvas view.
  TextPanel::Links text_links;
  // Only confirm flushes the view here, so the committed text shows at once.
  text_links.confirm = [this] {
    m_tools->ConfirmText();
    m_layout->View()->Flush();
  };
  text_links.cancel = [this] { m_tools->CancelText(); };
  // The panel is a child of the canvas view, so it moves and clips with it; it starts hidden.
  m_text_panel = new TextPanel(m_layout->View(), std::move(text_links));
  m_text_panel->setObjectName("textPanel");
  m_text_panel->hide();

  m_host = std::make_unique<CanvasHost>(
      CanvasHost::Parts{this, &m_canvas, m_layout.get(), m_text_panel, notify});
  // The tools take the host's hooks, so the host must exist first; the view then gets both the
  // canvas view and the tools.
  m_tools =
      std::make_unique<ToolController>(m_canvas, m_host->Hosts(), &m_tablet, &m_shape_renderer);
  m_layout->View()->SetView(&m_canvas.View(), m_tools.get());
  m_layout->View()->OnMouseWheel = [this](int delta) { m_tools->HandleWheel(delta); };

  // work_adopted reaches m_publish, which is created further down but before StartUp can adopt a
  // work and call it.
  FileCommands::Parts file_parts{this, &m_canvas, m_tools.get(), m_layout.get(), m_host.get(), {}};
  file_parts.work_adopted = [this] {
    // A new work is published to a new address, after a new login.
    m_publish->ForgetPublishAddress();
    EnableTools(true);
  };
  m_files = std::make_unique<FileCommands>(std::move(file_parts));

  // The publish action reaches the work only through these hooks, each reading the current name,
  // header, canvas colour and picture at the moment it is called.
  PublishHooks hooks;
  hooks.work_name = [this] { return QString::fromStdString(m_files->WorkName()); };
  hooks.ensure_work_name = [this] { m_files->RenameWork(); };
  hooks.no_resave = [this] { return m_files->WorkHeader().NoResave; };
  hooks.save_preview = [this](const std::string& path) {
    return SaveCanvasJpeg(m_files->FlattenedPicture(), path);
  };
  hooks.save_work_file = [this](const std::string& path) {
    return SaveWorkFile(path, m_files->WorkHeader(), m_files->WorkName(), m_canvas.CanvasColor(),
                        m_files->FlattenedPicture());
  };
  hooks.notify = notify;
  m_publish = new PublishAction(this, std::move(hooks), TempDirectory());
  // Form posts show and close the shared progress window through these two hooks.
  SetFormPostProgress(
      {[](const QString& text) { SetProgressWindow(ProgressWindowMode::Show, text); },
       [] { SetProgressWindow(ProgressWindowMode::Close); }});
  BuildCommandTable();

  // Key preview: the window sees every key before its controls do.
  qApp->installEventFilter(this);
  // StartUp comes last, once commands, files and publishing are in place, because opening a
  // command-line work calls back into them.
  StartUp(arguments);
}

MainWindow::~MainWindow() {
  // The filter goes first so no key reaches a window that is being destroyed.
  qApp->removeEventFilter(this);
  // The view outlives the tools as a child widget: it lets go of them first.
  m_layout->View()->SetView(nullptr, nullptr);
  SetSettingFailureReporter({});
  SetSystemColorProvider({});
  // The start screen is created without a parent, so it is deleted here if it still exists.
  if (m_start_screen) delete m_start_screen.data();
}

void MainWindow::StartUp(const QStringList& arguments) {
  EnableTools(false);
  WorkFileHeader& header = m_files->WorkHeader();
  // The header starts over with background mode 0; the placeholder branch below sets it to 1.
  header = WorkFileHeader{};
  header.BackgroundMode = 0;
  RegisterCursors();
  setWindowTitle(Utf8(kApplicationTitle));

  DrawingState& state = m_tools->State();
  state = DrawingState{};
  // The pen size falls back to 2 within 1..8 and the fill style to 0 within 0..7; the colour is
  // then looked up from the stored index so index and colour agree.
  state.PenSize = uint8_t(ReadIntSetting(keys::kPenSize, 2, 1, 8));
  state.ColorIndex = uint8_t(ReadColorIndexSetting(keys::kColorIndex, kPaletteDefaultIndex));
  state.CurrentColor = PaletteColor(state.ColorIndex);
  state.FillStyle = uint8_t(ReadIntSetting(keys::kFillStyle, 0, 0, 7));
  PaintGlyphs();
  m_layout->PaintShapeSamples(state.FillStyle);

  // Only the first argument counts; a path that does not exist takes the placeholder branch, as if
  // no argument had been given.
  const QString first = arguments.isEmpty() ? QString() : arguments.first();
  const QFileInfo info(first);
  if (!first.isEmpty() && info.exists()) {
    // Only the exact lower-case extension opens a work from the command line.
    // Another extension leaves the window without a canvas until New or Open.
    if (IsWorkFileForCommandLine(first)) {
      const Status opened = m_files->OpenWorkFromCommandLine(first.toStdString());
      if (!opened.ok()) {
        ShowMessage(this, QString::fromStdString(opened.error().message), QMessageBox::Ok,
                    QMessageBox::Warning);
      }
    }
  } else {
    // The 1x1 canvas is the placeholder that HasRealCanvas recognises by its width and
    // MakeFirstCanvas later replaces.
    SetupCanvas(1, 1, kWindowColor);
    header.BackgroundMode = 1;
    (void)WriteSettingOrReport(keys::kExecutablePath, OwnExecutablePath());
    const std::string path = ReadSetting(keys::kExecutablePath, keys::kDefaultExecutablePath);
    // A desktop that refuses the association costs the user nothing else.
    (void)RegisterFileAssociation(path, NotifyDesktop::Yes);
  }
  // Panel 2 shows the version text.
  m_layout->Status()->Panel(2).SetText(QString::fromStdString(VersionDisplayText()));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show opens the start screen, posted with a zero timer so the main window is
  // already on screen.
  if (!m_shown_once) {
    m_shown_once = true;
    QTimer::singleShot(0, this, &MainWindow::OpenStartScreen);
  }
}

void MainWindow::OpenStartScreen() {
  // A start screen that still exists is not opened a second time.
  if (m_start_screen) return;
  StartScreen::Links links;
  // MakeFirstCanvas returns at once when a real canvas already exists, so closing after a
  // command-line open changes nothing.
  links.on_close_request = [this] {
    MakeFirstCanvas();
    // The keyboard goes back to the main window, so the shortcut keys work.
    activateWindow();
  };
  links.driver_download = [] { OpenWebLink(WebLink::DriverPackage); };
  links.registry_init = [this] { DownloadTabletRegistryFile(); };
  m_start_screen = new StartScreen(std::move(links));
  m_start_screen->move(160, 160);
  m_start_screen->show();
  m_start_screen->StartTimer();
  // The update check runs beside the start screen and reports only news.
  UpdateCheck::StartDetached(this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program; nothing is saved.
  if (m_tools->TabletContextOpen()) m_tablet.Enable(false);
  event->accept();
  QCoreApplication::quit();
}

// The placeholder canvas is exactly 1 pixel wide, so a view width of 1 means there is no real
// canvas yet.
bool MainWindow::HasRealCanvas() const { return m_layout->View()->width() != 1; }

void MainWindow::EnableTools(bool enabled) { m_layout->EnableTools(enabled, HasRealCanvas()); }

void MainWindow::SetupCanvas(int width, int height, ColorRef color) {
  const Status status = m_canvas.SetupCanvas(width, height, color);
  m_layout->View()->CanvasRebuilt();
  // Actions are updated even after a failed setup, to match whatever canvas the model now holds.
  m_layout->UpdateActions(HasRealCanvas());
  if (!status.ok()) {
    ShowMessage(this, QString::fromStdString(status.error().message), QMessageBox::Ok,
                QMessageBox::Warning);
  }
}

void MainWindow::MakeFirstCanvas() {
  // A width of 2 or more means a real canvas exists, so a later close of the start screen or the
  // about box does nothing here.
  if (m_layout->View()->width() >= 2) return;
  // The scroll box takes the workspace colour around the canvas.
  QScrollArea* scroll_area = m_layout->ScrollArea();
  QPalette pal = scroll_area->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
  scroll_area->setPalette(pal);
  scroll_area->setBackgroundRole(QPalette::Window);
  // The canvas is the scroll area less 16 in each direction: a 900x500 scroll area gives an
  // 884x484 canvas.
  SetupCanvas(scroll_area->width() - 16, scroll_area->height() - 16, kWindowColor);
  m_layout->Status()->Panel(0).SetText(Utf8("画布：") + QString::number(m_canvas.Width()) + "x" +
                                       QString::number(m_canvas.Height()));
  ShowSystemMessage(Utf8("可以开始您的原创之路了。"));
  EnableTools(true);
}

void MainWindow::ShowSystemMessage(const QString& text) {
  m_notifications->Title = Utf8("系统消息");
  m_notifications->Text = text;
  // At most four notifications stack: the count runs 1, 2, 3, 4, and the fifth closes the others,
  // resets the count and shows as 1.
  if (m_notification_count > 3) {
    m_notifications->CloseAll();
    QCoreApplication::processEvents();
    m_notification_count = 0;
  }
  ++m_notification_count;
  m_notifications->ShowNotification();
}

void MainWindow::PaintGlyphs() {
  m_layout->PaintGlyphs(m_tools->State().CurrentColor, m_tools->State().PenSize);
}

void MainWindow::BuildCommandTable() {
  // Handlers are indexed by the Command's numeric value; a command with no entry does nothing in
  // RunCommand.
  auto on = [this](Command command, std::function<void()> handler) {
    m_commands[size_t(command)] = std::move(handler);
  };
  auto commit_pending = [this] { m_tools->CommitPending(); };
  // Sets the style in the drawing state and repaints the shape samples so both agree; the
  // fill-style dialog and the shape chooser share it.
  auto set_fill_style = [this](int style) {
    State().FillStyle = uint8_t(style);
    m_layout->PaintShapeSamples(style);
  };
  on(Command::NewWork, [this] { m_files->NewFile(); });
  on(Command::OpenWork, [this] { m_files->OpenWork(); });
  on(Command::SaveWork, [this] { m_files->SaveWork(); });
  on(Command::RenameWork, [this] { m_files->RenameWork(); });
  on(Command::ExportPicture, [this] { m_files->ExportWithDialog(); });
  on(Command::SetAsWallpaper, [this] { m_files->SetAsWallpaper(); });
  on(Command::ImportCourseware, [this] { m_files->ImportCourseware(); });
  on(Command::PublishWork, [this] {
    m_tools->CommitPending();
    m_publish->Execute();
  });
  on(Command::Quit, [] { QCoreApplication::quit(); });
  on(Command::OpenWorksCentre, [] { OpenWebLink(WebLink::WorksCentre); });
  on(Command::OpenMicroblog, [] { OpenWebLink(WebLink::Microblog); });
  on(Command::OpenProductSite, [] { OpenWebLink(WebLink::ProductSite); });
  on(Command::DownloadDriver, [] { OpenWebLink(WebLink::DriverPackage); });
  on(Command::DownloadTabletRegistry, [this] { DownloadTabletRegistryFile(); });
  on(Command::ShowAbout, [this] { ShowAboutBox(); });
  on(Command::ColorPopup, [this, commit_pending] {
    ColorPopupLinks links;
    links.commit_pending = commit_pending;
    links.color_index = [this](int index) { m_tools->SetColorIndex(uint8_t(index)); };
    QString error;
    // A popup that cannot open reports why through error, shown as a warning.
    if (!OpenColorPopup(this, Button("colorPopupButton"), links, &error)) {
      ShowMessage(this, error, QMessageBox::Ok, QMessageBox::Warning);
    }
  });
  on(Command::PenSizePopup, [this, commit_pending] {
    PenSizePopupLinks links;
    links.commit_pending = commit_pending;
    links.pen_size = [this](int size) { m_tools->SetPenSize(uint8_t(size)); };
    links.enable_tablet = [this](bool enable) { m_tools->EnableTablet(enable); };
    QString error;
    if (!OpenPenSizePopup(this, Button("penSizeButton"), links, &error)) {
      ShowMessage(this, error, QMessageBox::Ok, QMessageBox::Warning);
    }
  });
  on(Command::ColorMixer, [this, commit_pending] {
    OpenColorMixer(this, m_layout->ScrollArea(), State().CurrentColor, commit_pending,
                   [this](ColorRef color) {
                     State().CurrentColor = color;
                     State().ColorIndex = 0;
                     PaintGlyphs();
                   });
  });
  on(Command::FillStyles, [this, set_fill_style] {
    OpenFillStyleDialog(this, Button("fillStyleButton"), State().CurrentColor, set_fill_style);
  });
  on(Command::ShapeChooser, [this, commit_pending, set_fill_style] {
    ShapeChooser::Links links;
    links.state = [this]() -> DrawingState& { return State(); };
    links.shape_chosen = [this](int kind) { m_tools->SelectLibraryShape(uint8_t(kind)); };
    links.fill_style = set_fill_style;
    OpenShapeChooser(this, Button("shapeChooserButton"), commit_pending, std::move(links));
  });
  // index = index copies the structured binding, which a lambda cannot capture directly before
  // C++20.
  for (const auto& [command, index] : kQuickColors) {
    on(command, [this, index = index] {
      // Posted, as the colour popup posts its choice.
      QTimer::singleShot(0, this, [this, index] { m_tools->SetColorIndex(uint8_t(index)); });
    });
  }
  on(Command::ClearCanvas, [this] { m_tools->ClearCanvas(); });
}

void MainWindow::RunCommand(Command command) {
  // Every command, even one without a handler, ends with a flush of the view.
  if (const auto& handler = m_commands[size_t(command)]) handler();
  m_layout->View()->Flush();
}

void MainWindow::ChooseTool(ToolChoice choice) {
  m_tools->SelectTool(choice);
  m_layout->View()->Flush();
}

void MainWindow::HandleShortcutKey(const QString& text) {
  // Only key texts of exactly one UTF-16 unit count; an empty text, a composed text or a character
  // outside the BMP, which takes two units, is ignored.
  if (text.size() != 1) return;
  m_tools->HandleShortcutKey(char32_t(text.at(0).unicode()));
  m_layout->View()->Flush();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses for widgets inside this window are handled; dialogs and popups in their own
  // windows keep their keys.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The application filter sees a key once per widget it propagates to;
    // the window handles it once, and leaves it to the focused control.
    if (!(event == m_last_key_event && key->timestamp() == m_last_key_time)) {
      m_last_key_event = event;
      m_last_key_time = key->timestamp();
      HandleShortcutKey(key->text());
    }
  }
  // The event is always passed on, so the focused control still receives the key.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::DownloadTabletRegistryFile() {
  // Downloads "wintabInit.reg" into the private temporary folder and hands
  // it to the desktop; every failure on the way is silent.
  auto* download = new TabletRegistryDownload(
      this, QString::fromStdString(TempDirectory()), [](const QUrl& url) {
        // A local file is opened by its path, any other address by its text; returning true tells
        // the download the hand-over was done.
        OpenWebAddress(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
      });
  download->Start();
}

void MainWindow::ShowAboutBox() {
  StartScreen::Links links;
  // Closing the about box can also make the first canvas when none exists yet.
  links.on_close_request = [this] { MakeFirstCanvas(); };
  links.driver_download = [] { OpenWebLink(WebLink::DriverPackage); };
  links.registry_init = [this] { DownloadTabletRegistryFile(); };
  auto* about = new StartScreen(std::move(links));
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setWindowModality(Qt::ApplicationModal);
  about->move(160, 160);
  // The local event loop makes this call wait until the box is destroyed, which WA_DeleteOnClose
  // makes happen on close.
  QEventLoop loop;
  connect(about, &QObject::destroyed, &loop, &QEventLoop::quit);
  about->show();
  loop.exec();
}

}  // namespace morvelo::app
