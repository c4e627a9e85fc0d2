#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/canvas_view.h"
#include "app/cursor_table.h"
#include "app/dialogs/courseware_import_dialog.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/new_canvas_dialog.h"
#include "app/dialogs/work_name_dialog.h"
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
#include "app/palettes/shape_sample.h"
#include "app/palettes/text_panel.h"
#include "app/progress_window.h"
#include "app/ruler.h"
#include "app/start_screen.h"
#include "app/status_bar.h"
#include "app/tool_icons.h"
#include "app/web_links.h"
#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_replay.h"
#include "core/documents/image_export.h"
#include "core/documents/new_canvas.h"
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

// kSystemWindowColor: the canvas colour of the placeholder and of the start canvas.
constexpr ColorRef kWindowColor = RGBColor(255, 255, 255);

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The system colours the core resolves (a canvas or text colour may name
// one): window white and window text black, the workspace and button faces
// as the desktop palette draws them, and the palette's window colour for
// every other index.
ColorRef DesktopSystemColor(int index) {
  const QPalette pal = QApplication::palette();
  QColor resolved;
  switch (index) {
    case 5:  // window
      resolved = Qt::white;
      break;
    case 8:  // window text
      resolved = Qt::black;
      break;
    case 12:  // application workspace
      resolved = pal.color(QPalette::Dark);
      break;
    case 15:  // button face
      resolved = pal.color(QPalette::Button);
      break;
    default:
      resolved = pal.color(QPalette::Window);
      break;
  }
  return RGBColor(resolved.red(), resolved.green(), resolved.blue());
}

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

  auto* central = new QWidget(this);
  setCentralWidget(central);
  BuildMenu();
  BuildToolBars(central);

  m_notifications = new NotificationStack(this);
  m_notifications->setObjectName("notifications");

  SetSystemColorProvider(DesktopSystemColor);
  m_tools = std::make_unique<ToolController>(m_canvas, *this, &m_tablet, &m_shape_renderer);
  BuildCommandTable();
  CanvasViewModel& view = m_canvas.View();
  m_canvas_view->SetView(&view);
  view.SetMouseDownHandler([this](MouseButton b, ShiftState, int x, int y, Layer*) {
    m_tools->ViewPointerDown(b, x, y);
  });
  view.SetMouseMoveHandler(
      [this](ShiftState, int x, int y, Layer*) { m_tools->ViewPointerMove(x, y); });
  view.SetMouseUpHandler(
      [this](MouseButton b, ShiftState, int x, int y, Layer*) { m_tools->ViewPointerUp(b, x, y); });
  m_canvas_view->OnDoubleClick = [this] { m_tools->HandleDoubleClick(); };
  m_canvas_view->OnMouseWheel = [this](int steps_up, int delta) {
    HandleCanvasWheel(steps_up, delta);
  };
  m_canvas_view->OnTablet = [this](QTabletEvent* event) { HandleTabletEvent(event); };
  BuildTextPanel();

  PublishHooks hooks;
  hooks.work_name = [this] { return QString::fromStdString(m_work_name); };
  hooks.ensure_work_name = [this] { RenameWork(); };
  hooks.no_resave = [this] { return m_work_header.NoResave; };
  hooks.save_preview = [this](const std::string& path) {
    return SaveCanvasJpeg(FlattenedPicture(), path);
  };
  hooks.save_work_file = [this](const std::string& path) {
    return SaveWorkFile(path, m_work_header, m_work_name, m_canvas.CanvasColor(),
                        FlattenedPicture());
  };
  hooks.notify = [this](const QString& text) { ShowSystemMessage(text); };
  m_publish = new PublishAction(this, std::move(hooks), TempDirectory());
  SetFormPostProgress(
      {[](const QString& text) { SetProgressWindow(ProgressWindowMode::Show, text); },
       [] { SetProgressWindow(ProgressWindowMode::Close); }});

  // Key preview: the window sees every key before its controls do.
  qApp->installEventFilter(this);
  StartUp(arguments);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  SetSystemColorProvider({});
  if (m_start_screen) delete m_start_screen.data();
}

QAction* MainWindow::MakeAction(const char* name, const char* caption,
                                std::optional<Command> command) {
  auto* action = new QAction(Utf8(caption), this);
  action->setObjectName(name);
  m_actions.insert(name, action);
  if (command) {
    connect(action, &QAction::triggered, this, [this, c = *command] { RunCommand(c); });
  }
  return action;
}

QAction* MainWindow::Action(const QString& name) const {
  if (QAction* action = m_actions.value(name)) return action;
  return findChild<QAction*>(name);
}

QToolButton* MainWindow::Button(const QString& name) const { return findChild<QToolButton*>(name); }

void MainWindow::BuildMenu() {
  MakeAction("newWorkAction", "新建文件", Command::NewWork);
  MakeAction("openWorkAction", "打开", Command::OpenWork);
  MakeAction("saveWorkAction", "保存", Command::SaveWork);
  MakeAction("renameWorkAction", "原创名称", Command::RenameWork);
  MakeAction("publishWorkAction", "发布我的原创", Command::PublishWork);
  MakeAction("exportPictureAction", "导出图像", Command::ExportPicture);
  MakeAction("penSizeAction", "大小", Command::PenSizePopup);
  MakeAction("colorPopupAction", "更多", Command::ColorPopup);
  MakeAction("colorMixerAction", "调色板", Command::ColorMixer);
  // The eraser and about actions only follow the canvas state; the eraser
  // button and the about menu item do the work.
  MakeAction("eraserAction", "橡皮擦", std::nullopt);
  MakeAction("aboutAction", "关于", std::nullopt);

  // A menu item bound to an action shows the action's caption unless it has
  // its own, and follows the action's enabled state.
  auto item = [this](QMenu* menu, const char* name, const char* caption, const char* action_name,
                     bool visible = true) {
    auto* entry = new QAction(this);
    entry->setObjectName(name);
    QAction* action = action_name ? m_actions.value(action_name) : nullptr;
    entry->setText(caption ? Utf8(caption) : action ? action->text() : QString());
    if (action) {
      entry->setEnabled(action->isEnabled());
      connect(action, &QAction::changed, entry,
              [entry, action] { entry->setEnabled(action->isEnabled()); });
      connect(entry, &QAction::triggered, action, &QAction::trigger);
    }
    entry->setVisible(visible);
    menu->addAction(entry);
    return entry;
  };
  auto separator = [this](QMenu* menu, const char* name, bool visible = true) {
    QAction* entry = menu->addSeparator();
    entry->setParent(this);
    entry->setObjectName(name);
    entry->setVisible(visible);
  };

  QMenu* file = menuBar()->addMenu(Utf8("文件(&F)"));
  file->setObjectName("fileMenu");
  item(file, "newWorkItem", nullptr, "newWorkAction");
  item(file, "saveAsItem", "另存为...", "saveWorkAction");
  item(file, "openWorkItem", nullptr, "openWorkAction");
  item(file, "renameWorkItem", nullptr, "renameWorkAction", false);
  separator(file, "fileSeparator1", false);
  item(file, "sealsItem", "印章管理", nullptr, false);
  separator(file, "fileSeparator2");
  item(file, "exportPictureItem", nullptr, "exportPictureAction");
  connect(item(file, "wallpaperItem", "设为墙纸", nullptr, false), &QAction::triggered, this,
          [this] { SetAsWallpaper(); });
  separator(file, "fileSeparator3");
  connect(item(file, "quitItem", "退出", nullptr), &QAction::triggered, this,
          [] { QCoreApplication::quit(); });

  QMenu* works = menuBar()->addMenu(Utf8("原创(&O)"));
  works->setObjectName("worksMenu");
  item(works, "publishWorkItem", nullptr, "publishWorkAction");
  separator(works, "worksSeparator");
  connect(item(works, "importCoursewareItem", "从Vornel课件导入", nullptr), &QAction::triggered,
          this, [this] { ImportCourseware(); });

  QMenu* help = menuBar()->addMenu(Utf8("帮助(&H)"));
  help->setObjectName("helpMenu");
  connect(item(help, "microblogItem", "新浪微博", nullptr), &QAction::triggered, this,
          [] { OpenWebLink(WebLink::Microblog); });
  connect(item(help, "driverDownloadItem", "毛笔字书写驱动下载", nullptr), &QAction::triggered,
          this, [] { OpenWebLink(WebLink::DriverPackage); });
  connect(item(help, "tabletRegistryItem", "Windows7以上版本Vornel手绘板注册表初使化", nullptr),
          &QAction::triggered, this, [this] { DownloadTabletRegistryFile(); });
  separator(help, "helpSeparator");
  connect(item(help, "productSiteItem", "Vornel书法大师产品网站", nullptr), &QAction::triggered,
          this, [] { OpenWebLink(WebLink::ProductSite); });
  connect(item(help, "aboutItem", "关于(Vornel书法大师)", nullptr), &QAction::triggered, this,
          [this] { ShowAboutBox(); });
}

QToolButton* MainWindow::AddButton(QWidget* panel, const char* name, const char* caption,
                                   const char* hint, QAction* action,
                                   std::optional<Command> command) {
  auto* button = new QToolButton(panel);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  if (action) {
    button->setDefaultAction(action);
    action->setIcon(ToolIcon(name));
  } else {
    button->setIcon(ToolIcon(name));
    if (caption) button->setText(Utf8(caption));
    if (command) {
      connect(button, &QToolButton::clicked, this, [this, c = *command] { RunCommand(c); });
    }
  }
  button->setIconSize(QSize(24, 24));
  const bool has_caption = action || caption;
  button->setToolButtonStyle(has_caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  if (hint) button->setToolTip(Utf8(hint));
  if (panel->layout()) panel->layout()->addWidget(button);
  return button;
}

void MainWindow::BuildToolBars(QWidget* central) {
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_file_tool_bar = new QWidget(central);
  m_file_tool_bar->setObjectName("fileToolBar");
  m_file_tool_bar->setFixedHeight(31);
  auto* row1 = new QHBoxLayout(m_file_tool_bar);
  row1->setContentsMargins(4, 0, 4, 0);
  row1->setSpacing(2);
  AddButton(m_file_tool_bar, "newWorkButton", nullptr, nullptr, m_actions["newWorkAction"],
            std::nullopt)
      ->setText(Utf8("新建"));
  AddButton(m_file_tool_bar, "openWorkButton", nullptr, nullptr, m_actions["openWorkAction"],
            std::nullopt);
  AddButton(m_file_tool_bar, "saveWorkButton", nullptr, nullptr, m_actions["saveWorkAction"],
            std::nullopt);
  AddButton(m_file_tool_bar, "renameWorkButton", nullptr, nullptr, m_actions["renameWorkAction"],
            std::nullopt);
  QToolButton* post = AddButton(m_file_tool_bar, "publishWorkButton", nullptr, nullptr,
                                m_actions["publishWorkAction"], std::nullopt);
  QFont bold = post->font();
  bold.setBold(true);
  post->setFont(bold);
  AddButton(m_file_tool_bar, "worksCentreButton", "打开原创中心", nullptr, nullptr,
            Command::OpenWorksCentre);
  AddButton(m_file_tool_bar, "microblogButton", "关注Vornel", nullptr, nullptr,
            Command::OpenMicroblog);
  row1->addStretch(1);
  outer->addWidget(m_file_tool_bar);

  // The drawing tool bar: a row of buttons, and the shadow box below them at
  // (8, 35).
  m_drawing_tool_bar = new QWidget(central);
  m_drawing_tool_bar->setObjectName("drawingToolBar");
  m_drawing_tool_bar->setFixedHeight(55);
  // A button runs its command, or follows its action when it has one.
  struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* hint;
    const char* action;
    std::optional<Command> command;
  };
  const ButtonSpec drawing_buttons[] = {
      {"pointerTool", nullptr, "指针", nullptr, Command::PointerTool},
      {"mediumBrushTool", "毛笔(中)", "快捷键 M", nullptr, Command::MediumBrushTool},
      {"smallBrushTool", "(小)", "快捷键 2", nullptr, Command::SmallBrushTool},
      {"fountainPenTool", "钢笔", "快捷键 G", nullptr, Command::FountainPenTool},
      {"pencilTool", "铅笔", "快捷键 Q", nullptr, Command::PencilTool},
      {"penSizeButton", nullptr, "快捷键数字 1 - 8", "penSizeAction", std::nullopt},
      {"airbrushTool", "喷枪", nullptr, nullptr, Command::AirbrushTool},
      {"redButton", nullptr, "红色", nullptr, Command::QuickRed},
      {"blueButton", nullptr, "蓝色", nullptr, Command::QuickBlue},
      {"greenButton", nullptr, "绿色", nullptr, Command::QuickGreen},
      {"blackButton", nullptr, "黑色", nullptr, Command::QuickBlack},
      {"colorPopupButton", nullptr, nullptr, "colorPopupAction", std::nullopt},
      {"colorMixerButton", nullptr, nullptr, "colorMixerAction", std::nullopt},
      {"eraserTool", nullptr, "快捷键 E", nullptr, Command::EraserTool},
      {"areaClearTool", "区域清除", "区域清除", nullptr, Command::AreaClearTool},
      {"clearCanvasButton", "清屏", nullptr, nullptr, Command::ClearCanvas},
      {"areaMoveTool", "区域移动", nullptr, nullptr, Command::AreaMoveTool},
  };
  int x = 4;
  for (const ButtonSpec& entry : drawing_buttons) {
    QToolButton* button =
        AddButton(m_drawing_tool_bar, entry.name, entry.caption, entry.hint,
                  entry.action ? m_actions.value(entry.action) : nullptr, entry.command);
    button->adjustSize();
    button->setGeometry(x, 2, button->sizeHint().width(), 31);
    x += button->width() + 1;
  }
  m_shadow = new QCheckBox(Utf8("毛笔字使用阴影"), m_drawing_tool_bar);
  m_shadow->setObjectName("brushShadowBox");
  m_shadow->setFocusPolicy(Qt::NoFocus);
  m_shadow->move(8, 35);
  m_shadow->adjustSize();
  outer->addWidget(m_drawing_tool_bar);

  auto* middle = new QHBoxLayout();
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  m_tool_column = new QWidget(central);
  m_tool_column->setObjectName("toolColumn");
  m_tool_column->setFixedWidth(34);
  auto* column = new QVBoxLayout(m_tool_column);
  column->setContentsMargins(1, 2, 1, 2);
  column->setSpacing(1);
  const ButtonSpec tool_buttons[] = {
      {"dashedLineTool", nullptr, "虚线", nullptr, Command::DashedLineTool},
      {"straightLineTool", nullptr, "直线", nullptr, Command::StraightLineTool},
      {"verticalLineTool", nullptr, "竖线", nullptr, Command::VerticalLineTool},
      {"horizontalLineTool", nullptr, "横线", nullptr, Command::HorizontalLineTool},
      {"fillStyleButton", nullptr, "填充样式", nullptr, Command::FillStyles},
      {"colorFillTool", nullptr, "颜色填充", nullptr, Command::ColorFillTool},
      {"rectangleTool", nullptr, "长方形", nullptr, Command::RectangleTool},
      {"circleTool", nullptr, "圆形", nullptr, Command::CircleTool},
      {"shapeChooserButton", nullptr, "常用图形", nullptr, Command::ShapeChooser},
      {"textTool", nullptr, "输入文字", nullptr, Command::TextTool},
  };
  for (const ButtonSpec& entry : tool_buttons) {
    QToolButton* button =
        AddButton(m_tool_column, entry.name, nullptr, entry.hint, nullptr, entry.command);
    button->setFixedSize(32, 32);
  }
  // "样式" is the fill-style button's caption; the column is too narrow to
  // show it beside the picture, so it is the accessible name.
  Button("fillStyleButton")->setText(Utf8("样式"));
  column->addStretch(1);
  middle->addWidget(m_tool_column);

  auto* panel_main = new QWidget(central);
  panel_main->setObjectName("canvasArea");
  auto* grid = new QGridLayout(panel_main);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  m_ruler_corner = new RulerCorner(panel_main);
  m_ruler_corner->setFixedSize(20, 22);
  m_ruler_top = new Ruler(Ruler::Direction::Top, panel_main);
  m_ruler_top->setFixedHeight(22);
  m_ruler_left = new Ruler(Ruler::Direction::Left, panel_main);
  m_ruler_left->setFixedWidth(20);
  QFont ruler_font(QStringLiteral("宋体"));
  ruler_font.setPixelSize(12);
  for (QWidget* w : {static_cast<QWidget*>(m_ruler_corner), static_cast<QWidget*>(m_ruler_top),
                     static_cast<QWidget*>(m_ruler_left)}) {
    w->setFont(ruler_font);
  }
  m_scroll_area = new QScrollArea(panel_main);
  m_scroll_area->setObjectName("canvasScrollArea");
  m_scroll_area->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_scroll_area->setLineWidth(2);
  m_scroll_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_scroll_area->setWidgetResizable(false);
  m_scroll_area->setBackgroundRole(QPalette::Base);
  m_scroll_area->verticalScrollBar()->setSingleStep(8);
  m_scroll_area->horizontalScrollBar()->setSingleStep(8);
  m_canvas_view = new CanvasView();
  m_scroll_area->setWidget(m_canvas_view);
  grid->addWidget(m_ruler_corner, 0, 0);
  grid->addWidget(m_ruler_top, 0, 1);
  grid->addWidget(m_ruler_left, 1, 0);
  grid->addWidget(m_scroll_area, 1, 1);
  middle->addWidget(panel_main, 1);
  outer->addLayout(middle, 1);

  m_status_bar = new StatusBar(central);
  outer->addWidget(m_status_bar);
}

void MainWindow::BuildTextPanel() {
  // The floating text input of the text tool, inside the canvas view. The
  // tool controller runs the press and the commit; the panel's OK and Cancel
  // hand back to it.
  TextPanel::Links links;
  links.commit_pending = [this] { m_tools->CommitPending(); };
  links.pointer_button = [this] { RunCommand(Command::PointerTool); };
  m_text_panel = new TextPanel(m_canvas_view, std::move(links));
  m_text_panel->setObjectName("textPanel");
  m_text_panel->hide();
}

void MainWindow::StartUp(const QStringList& arguments) {
  EnableTools(false);
  m_work_header = WorkFileHeader{};
  m_work_header.BackgroundMode = 0;
  RegisterCursors();
  setWindowTitle(Utf8(kApplicationTitle));

  DrawingState& state = m_tools->State();
  state = DrawingState{};
  state.PenSize = uint8_t(ReadIntSetting(keys::kPenSize, 2, 1, 8));
  state.ColorIndex = uint8_t(ReadColorIndexSetting(keys::kColorIndex, kPaletteDefaultIndex));
  state.CurrentColor = PaletteColor(state.ColorIndex);
  state.Tool = ToolKind::Pointer;
  state.PressureDivisor = kDivisorPencil;
  state.ToolVariant = uint8_t(ReadIntSetting(keys::kFillStyle, 0, 0, 7));
  PaintGlyphs();
  PaintShapeSamples();

  const QString first = arguments.isEmpty() ? QString() : arguments.first();
  const QFileInfo info(first);
  if (!first.isEmpty() && info.exists()) {
    // Only the exact lower-case extension opens a work from the command line.
    // Another extension leaves the window without a canvas until New or Open.
    if (IsWorkFileForCommandLine(first)) {
      const Status opened = OpenWorkFromCommandLine(first.toStdString());
      if (!opened.ok()) ShowMessage(opened.error().message);
    }
  } else {
    SetupCanvas(1, 1, kWindowColor);
    m_work_header.BackgroundMode = 1;
    StoreSetting(keys::kExecutablePath, OwnExecutablePath());
    const std::string path = ReadSetting(keys::kExecutablePath, keys::kDefaultExecutablePath);
    // A desktop that refuses the association costs the user nothing else.
    (void)RegisterFileAssociation(path, NotifyDesktop::Yes);
  }

  m_status_bar->Panel(2).SetText(QString::fromStdString(VersionDisplayText()));
}

Status MainWindow::OpenWorkFromCommandLine(const std::string& path) {
  // The file is read and checked completely first, so a damaged file leaves
  // the window as it was.
  Result<WorkFileContents> work = OpenWorkFile(path);
  if (!work.ok()) return work.error();
  const std::string name = work->Name;
  const WorkFileHeader header = work->Header;
  PrepareForNewCanvas();
  Result<CanvasPlan> plan = ShowWorkOnCanvas(std::move(*work), m_canvas);
  m_canvas_view->CanvasRebuilt();
  if (!plan.ok()) return plan.error();
  AdoptCanvas(*plan, header, name);
  return {};
}

void MainWindow::PrepareForNewCanvas() {
  m_tools->CommitPending();
  HideTextPanel();
  HideSelectionBox();
}

void MainWindow::AdoptCanvas(const CanvasPlan& plan, const WorkFileHeader& header,
                             const std::string& name) {
  m_canvas.View().RepaintView();
  m_canvas_view->CanvasRebuilt();
  UpdateActions();
  m_work_header = header;
  m_work_name = name;
  // A new work is published to a new address, after a new login.
  m_publish->ForgetPublishAddress();
  m_status_bar->Panel(0).SetText(QString::fromStdString(plan.SizeText));
  m_status_bar->Panel(4).SetText(Utf8("名称：") + QString::fromStdString(name));
  EnableTools(true);
}

void MainWindow::ShowFileError(const QString& path, const Status& status) {
  ShowMessage(
      (path + QStringLiteral("\n") + QString::fromStdString(status.error().message)).toStdString());
}

Bitmap32 MainWindow::FlattenedPicture() { return RenderCanvasPicture(m_canvas); }

void MainWindow::NewFile() {
  m_tools->CommitPending();
  NewCanvasDialog form(this, m_scroll_area->size());
  if (form.exec() != QDialog::Accepted) return;
  const NewCanvasOptions options = ToNewCanvasOptions(form.Choice());
  PrepareForNewCanvas();
  Result<NewCanvasResult> built = BuildNewCanvas(options, m_canvas);
  m_canvas_view->CanvasRebuilt();
  if (!built.ok()) {
    ShowMessage(built.error().message);
    return;
  }
  AdoptCanvas(built->Plan, built->Header, built->Name);
}

void MainWindow::OpenWork() {
  m_tools->CommitPending();
  const QString path = ChooseWorkFileToOpen(this);
  QCoreApplication::processEvents();
  // Anything but an existing work file is left alone.
  if (path.isEmpty() || !QFileInfo::exists(path) || !IsWorkFileForOpen(path)) return;
  const Status opened = OpenWorkPath(path);
  if (!opened.ok()) ShowFileError(path, opened);
}

Status MainWindow::OpenWorkPath(const QString& path) {
  return OpenWorkFromCommandLine(QFile::encodeName(path).toStdString());
}

void MainWindow::SaveWork() {
  m_tools->CommitPending();
  const QString path = ChooseWorkFileToSave(this);
  if (path.isEmpty()) return;
  // A work that may not be saved again is refused with the core's message
  // rather than silently, so the user knows nothing was written.
  const Status saved = SaveWorkFile(QFile::encodeName(path).toStdString(), m_work_header,
                                    m_work_name, m_canvas.CanvasColor(), FlattenedPicture());
  if (!saved.ok()) ShowFileError(path, saved);
}

Status MainWindow::ExportPicture(const QString& path) {
  return WritePictureFile(FlattenedPicture(), QFile::encodeName(path).toStdString());
}

void MainWindow::ExportWithDialog() {
  m_tools->CommitPending();
  const QString path = ChooseExportFile(this);
  if (path.isEmpty()) return;
  const Status written = ExportPicture(path);
  if (!written.ok()) ShowFileError(path, written);
}

void MainWindow::RenameWork() {
  WorkNameDialog form(this, QString::fromStdString(m_work_name));
  if (form.exec() != QDialog::Accepted) return;
  m_work_name = form.Name().toStdString();
  m_work_header.SetWorkNameUtf8(m_work_name);
  m_status_bar->Panel(4).SetText(Utf8("名称：") + form.Name());
}

void MainWindow::ImportCourseware() {
  m_tools->CommitPending();
  CoursewareImportDialog::Links links;
  links.import_page = [this](CoursewarePage& page) -> Status {
    PrepareForNewCanvas();
    Result<ImportedPage> imported = ImportCoursewarePage(page, m_canvas);
    m_canvas_view->CanvasRebuilt();
    if (!imported.ok()) return imported.error();
    AdoptCanvas(imported->Plan, imported->Header, imported->Name);
    if (imported->Selection.Visible) ShowSelectionBox(imported->Selection.Box);
    QCoreApplication::processEvents();
    // The imported strokes are gone over with the pencil.
    RunCommand(Command::PencilTool);
    return {};
  };
  CoursewareImportDialog form(this, std::move(links));
  form.exec();
}

void MainWindow::SetAsWallpaper() {
  const std::string folder = ConfigDirectory();
  QDir().mkpath(QString::fromStdString(folder));
  const QString path = QString::fromStdString(folder) +
                       QFileInfo(QString::fromStdString(OwnExecutablePath())).fileName() +
                       QStringLiteral(".bmp");
  const Status written =
      WritePictureFile(FlattenedPicture(), QFile::encodeName(path).toStdString());
  if (!written.ok()) {
    ShowFileError(path, written);
    return;
  }
  // The desktop is asked through the wallpaper portal; a desktop without one
  // keeps its wallpaper, and the user is told.
  QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
                        QStringLiteral("/org/freedesktop/portal/desktop"),
                        QStringLiteral("org.freedesktop.portal.Wallpaper"),
                        QDBusConnection::sessionBus());
  if (!portal.isValid()) {
    ShowFileError(path, MakeError(ErrorKind::Unavailable, "桌面没有提供设置墙纸的服务。"));
    return;
  }
  QVariantMap options;
  options.insert(QStringLiteral("show-preview"), false);
  options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
  const QDBusMessage reply = portal.call(QStringLiteral("SetWallpaperURI"), QString(),
                                         QUrl::fromLocalFile(path).toString(), options);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    ShowFileError(path, MakeError(ErrorKind::Unavailable, reply.errorMessage().toStdString()));
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_shown_once) {
    m_shown_once = true;
    QTimer::singleShot(0, this, &MainWindow::OpenStartScreen);
  }
}

void MainWindow::OpenStartScreen() {
  if (m_start_screen) return;
  StartScreen::Links links;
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

void MainWindow::EnableTools(bool enabled) {
  for (QWidget* panel : {m_tool_column, m_drawing_tool_bar}) {
    for (QToolButton* button :
         panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      button->setEnabled(enabled);
    }
  }
  m_actions["publishWorkAction"]->setEnabled(enabled);
  m_actions["saveWorkAction"]->setEnabled(enabled);
  UpdateActions();
}

void MainWindow::UpdateActions() {
  // The size, colour, eraser and mixer actions wait for a real canvas, not
  // the 1 x 1 placeholder.
  const bool real_canvas = m_canvas_view->width() != 1;
  for (const char* name :
       {"penSizeAction", "colorPopupAction", "eraserAction", "colorMixerAction"}) {
    QAction* action = m_actions[name];
    action->setEnabled(real_canvas);
    // A button bound to an action follows the action, whatever EnableTools
    // set on it.
    for (QToolButton* button : findChildren<QToolButton*>()) {
      if (button->defaultAction() == action) button->setEnabled(real_canvas);
    }
  }
}

void MainWindow::SetupCanvas(int width, int height, ColorRef color) {
  const Status status = m_canvas.SetupCanvas(width, height, color);
  m_canvas_view->CanvasRebuilt();
  UpdateActions();
  if (!status.ok()) ShowMessage(status.error().message);
}

void MainWindow::MakeFirstCanvas() {
  if (m_canvas_view->width() >= 2) return;
  // The scroll box takes the workspace colour around the canvas.
  QPalette pal = m_scroll_area->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
  m_scroll_area->setPalette(pal);
  m_scroll_area->setBackgroundRole(QPalette::Window);
  const int width = m_scroll_area->width() - 16;
  const int height = m_scroll_area->height() - 16;
  SetupCanvas(width, height, kWindowColor);
  m_status_bar->Panel(0).SetText(Utf8("画布：") + QString::number(m_canvas.Width()) + "x" +
                                 QString::number(m_canvas.Height()));
  ShowSystemMessage(Utf8("可以开始您的原创之路了。"));
  EnableTools(true);
}

void MainWindow::ShowSystemMessage(const QString& text) {
  m_notifications->Title = Utf8("系统消息");
  m_notifications->Text = text;
  if (m_notification_count > 3) {
    m_notifications->CloseAll();
    QCoreApplication::processEvents();
    m_notification_count = 0;
  }
  ++m_notification_count;
  m_notifications->ShowNotification();
}

void MainWindow::PaintGlyphs() {
  const ColorRef color = m_tools->State().CurrentColor;
  m_actions["colorPopupAction"]->setIcon(
      ColorGlyph(QColor(RedOf(color), GreenOf(color), BlueOf(color))));
  m_actions["penSizeAction"]->setIcon(SizeGlyph(m_tools->State().PenSize));
  const std::pair<const char*, int> quick[] = {
      {"redButton", 16}, {"blueButton", 13}, {"greenButton", 11}, {"blackButton", 0}};
  for (const auto& [name, index] : quick) {
    const ColorRef c = PaletteColor(index);
    if (QToolButton* button = Button(name)) {
      button->setIcon(ColorGlyph(QColor(RedOf(c), GreenOf(c), BlueOf(c))));
    }
  }
}

void MainWindow::PaintShapeSamples() {
  // The rectangle and circle buttons show their sample in the chosen fill
  // style, as the shapes they draw will be filled.
  Qt::BrushStyle brush = Qt::NoBrush;
  if (!FillStyleToQt(State().ToolVariant, brush)) brush = Qt::NoBrush;
  for (const auto& [name, circle] : {std::pair{"rectangleTool", false}, {"circleTool", true}}) {
    QToolButton* button = Button(QString::fromLatin1(name));
    if (!button) continue;
    QPixmap picture(48, 48);  // twice the density, crisp on a screen scaled by 2
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QBrush(Qt::black, brush));
    const QRect frame(2, 4, 19, 15);
    if (circle) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawEllipse(frame);
    } else {
      painter.drawRect(frame);
    }
    painter.end();
    button->setIcon(QIcon(picture));
  }
}

void MainWindow::BuildCommandTable() {
  auto on = [this](Command command, std::function<void()> handler) {
    m_commands[size_t(command)] = std::move(handler);
  };
  on(Command::OpenWorksCentre, [] { OpenWebLink(WebLink::WorksCentre); });
  on(Command::OpenMicroblog, [] { OpenWebLink(WebLink::Microblog); });
  on(Command::NewWork, [this] { NewFile(); });
  on(Command::OpenWork, [this] { OpenWork(); });
  on(Command::SaveWork, [this] { SaveWork(); });
  on(Command::RenameWork, [this] { RenameWork(); });
  on(Command::ExportPicture, [this] { ExportWithDialog(); });
  on(Command::PublishWork, [this] {
    m_tools->CommitPending();
    m_publish->Execute();
  });
  on(Command::ColorPopup, [this] {
    ColorPopupLinks links;
    links.commit_pending = [this] { m_tools->CommitPending(); };
    links.color_index = [this](int index) {
      m_tools->SetColorIndex(uint8_t(index));
      PaintGlyphs();
    };
    QString error;
    if (!OpenColorPopup(this, Button("colorPopupButton"), links, &error)) {
      ShowMessage(error.toStdString());
    }
  });
  on(Command::PenSizePopup, [this] {
    PenSizePopupLinks links;
    links.commit_pending = [this] { m_tools->CommitPending(); };
    links.pen_size = [this](int size) { m_tools->SetPenSize(uint8_t(size)); };
    links.enable_tablet = [this](bool enable) { m_tools->EnableTablet(enable); };
    QString error;
    if (!OpenPenSizePopup(this, Button("penSizeButton"), links, &error)) {
      ShowMessage(error.toStdString());
    }
  });
  on(Command::ColorMixer, [this] {
    OpenColorMixer(
        this, m_scroll_area, State().CurrentColor, [this] { m_tools->CommitPending(); },
        [this](ColorRef color) {
          State().CurrentColor = color;
          State().ColorIndex = 0;
          PaintGlyphs();
        });
  });
  on(Command::FillStyles, [this] {
    OpenFillStyleDialog(this, Button("fillStyleButton"), State().CurrentColor, [this](int style) {
      State().ToolVariant = uint8_t(style);
      PaintShapeSamples();
    });
  });
  on(Command::ShapeChooser, [this] {
    ShapeChooser::Links links;
    links.state = [this]() -> DrawingState& { return State(); };
    links.shape_tool_chosen = [this] { SetCanvasCursor(CanvasCursor::Cross); };
    links.fill_style = [this](int style) {
      State().ToolVariant = uint8_t(style);
      PaintShapeSamples();
    };
    OpenShapeChooser(
        this, Button("shapeChooserButton"), [this] { m_tools->CommitPending(); }, std::move(links));
  });
  for (const auto& [command, index] : kQuickColors) {
    on(command, [this, index = index] {
      // Posted, as the colour popup posts its choice.
      QTimer::singleShot(0, this, [this, index] {
        m_tools->SetColorIndex(uint8_t(index));
        PaintGlyphs();
      });
    });
  }
  on(Command::ClearCanvas, [this] { m_tools->ClearCanvas(); });
  const std::pair<Command, ToolChoice> tools[] = {
      {Command::PointerTool, ToolChoice::Pointer},
      {Command::MediumBrushTool, ToolChoice::MediumBrush},
      {Command::SmallBrushTool, ToolChoice::SmallBrush},
      {Command::FountainPenTool, ToolChoice::FountainPen},
      {Command::PencilTool, ToolChoice::Pencil},
      {Command::AirbrushTool, ToolChoice::Airbrush},
      {Command::EraserTool, ToolChoice::Eraser},
      {Command::AreaClearTool, ToolChoice::AreaClear},
      {Command::AreaMoveTool, ToolChoice::AreaMove},
      {Command::ColorFillTool, ToolChoice::ColorFill},
      {Command::DashedLineTool, ToolChoice::DashedLine},
      {Command::StraightLineTool, ToolChoice::StraightLine},
      {Command::VerticalLineTool, ToolChoice::VerticalLine},
      {Command::HorizontalLineTool, ToolChoice::HorizontalLine},
      {Command::RectangleTool, ToolChoice::Rectangle},
      {Command::CircleTool, ToolChoice::Circle},
      {Command::TextTool, ToolChoice::Text},
  };
  for (const auto& [command, tool] : tools) {
    on(command, [this, tool = tool] { m_tools->SelectTool(tool); });
  }
}

void MainWindow::RunCommand(Command command) {
  if (const auto& handler = m_commands[size_t(command)]) handler();
  m_canvas_view->Flush();
}

void MainWindow::HandleCanvasWheel(int steps_up, int delta) {
  if (steps_up > 0) {
    m_tools->ScrollCanvasUp();
  } else {
    m_tools->ScrollCanvasDown();
  }
  m_tools->ScrollCanvasByWheel(delta);
}

void MainWindow::HandleTabletEvent(QTabletEvent* event) {
  TabletPacket packet = PacketFromEvent(*event);
  const QPoint at = m_canvas_view->mapFromGlobal(QPoint(packet.X, packet.Y));
  packet.X = at.x();
  packet.Y = at.y();
  const uint8_t kind = m_tools->State().BrushKind;
  const bool brush = kind == kBrushKindMedium || kind == kBrushKindSmall;
  m_tools->HandleTabletPacket(packet);
  // While a brush pen is active the packets drive the stroke; otherwise the
  // tablet only supplies pressure and Qt turns the event into pointer events.
  if (brush) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::HandleShortcutKey(const QString& text) {
  if (text.size() != 1) return;
  m_tools->HandleShortcutKey(char32_t(text.at(0).unicode()));
  m_canvas_view->Flush();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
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
  return QMainWindow::eventFilter(watched, event);
}

// --- DrawingHost -------------------------------------------------------------

void MainWindow::SetCanvasCursor(CanvasCursor cursor) {
  switch (cursor) {
    case CanvasCursor::Default:
      m_canvas_view->SetToolCursor(Qt::ArrowCursor);
      break;
    case CanvasCursor::Cross:
      m_canvas_view->SetToolCursor(Qt::CrossCursor);
      break;
    case CanvasCursor::TextBeam:
      m_canvas_view->SetToolCursor(Qt::IBeamCursor);
      break;
    default:
      m_canvas_view->SetToolCursor(CursorFromTable(int(cursor)));
      break;
  }
}

void MainWindow::FocusCanvas() { m_canvas_view->setFocus(); }

void MainWindow::ShowSelectionBox(const Rect& box) { m_canvas_view->ShowSelection(box); }

void MainWindow::HideSelectionBox() { m_canvas_view->ShowSelection(Rect{}); }

void MainWindow::ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                               bool reset_size) {
  m_text_panel->ShowAt(at, ResolveColor(background), ResolveColor(font_color),
                       std::max(point_size, 1), reset_size);
}

void MainWindow::HideTextPanel() { m_text_panel->hide(); }

bool MainWindow::TextPanelVisible() const { return m_text_panel->isVisible(); }

Point MainWindow::TextPanelPosition() const { return Point{m_text_panel->x(), m_text_panel->y()}; }

std::vector<std::string> MainWindow::TextPanelLines() const { return m_text_panel->Lines(); }

TextPanelFont MainWindow::TextPanelFontInfo() const { return m_text_panel->FontInfo(); }

void MainWindow::ClearTextPanel() { m_text_panel->Clear(); }

bool MainWindow::AskYesNo(const std::string& text, MessageIcon icon) {
  return app::ShowMessage(this, QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                          icon == MessageIcon::Question ? QMessageBox::Question
                                                        : QMessageBox::Warning) == QMessageBox::Yes;
}

void MainWindow::ShowMessage(const std::string& text) {
  app::ShowMessage(this, QString::fromStdString(text), QMessageBox::Ok, QMessageBox::Warning);
}

void MainWindow::ShowNotification(const std::string& text) {
  ShowSystemMessage(QString::fromStdString(text));
}

bool MainWindow::ShadowChecked() const { return m_shadow->isChecked(); }

bool MainWindow::TextInputHasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                   focus->inherits("QPlainTextEdit"));
}

void MainWindow::PenSizeGlyphChanged(int pen_size) {
  m_actions["penSizeAction"]->setIcon(SizeGlyph(pen_size));
}

void MainWindow::ColorSamplesChanged(ColorRef) {
  // The rectangle and circle buttons draw no colour sample of their own.
}

void MainWindow::ShowPointerPosition(int x, int y) {
  m_ruler_top->SetHairLinePos(x + 3);
  m_ruler_left->SetHairLinePos(y + 3);
  if (!m_canvas.HasCanvas()) return;
  m_status_bar->Panel(1).SetText(Utf8("坐标： ") + QString::number(x) + "," + QString::number(y));
}

void MainWindow::StoreSetting(const std::string& key, const std::string& value) {
  // A settings file that cannot be written loses only this preference.
  (void)WriteSetting(key, value);
}

void MainWindow::OfferDriverDownload() { OpenWebLink(WebLink::DriverPackage); }

void MainWindow::ScrollCanvasBy(int pixels) {
  QScrollBar* bar = m_scroll_area->verticalScrollBar();
  bar->setValue(std::max(bar->value() + pixels, 0));
}

void MainWindow::ScrollCanvasLines(int lines) {
  QScrollBar* bar = m_scroll_area->verticalScrollBar();
  bar->setValue(bar->value() + lines * bar->singleStep());
}

void MainWindow::DownloadTabletRegistryFile() {
  // Downloads "wintabInit.reg" into the private temporary folder and hands
  // it to the desktop; every failure on the way is silent.
  auto* download = new TabletRegistryDownload(
      this, QString::fromStdString(TempDirectory()), [](const QUrl& url) {
        OpenWebAddress(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
      });
  download->Start();
}

void MainWindow::ShowAboutBox() {
  StartScreen::Links links;
  links.on_close_request = [this] { MakeFirstCanvas(); };
  links.driver_download = [] { OpenWebLink(WebLink::DriverPackage); };
  links.registry_init = [this] { DownloadTabletRegistryFile(); };
  auto* about = new StartScreen(std::move(links));
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setWindowModality(Qt::ApplicationModal);
  about->move(160, 160);
  QEventLoop loop;
  connect(about, &QObject::destroyed, &loop, &QEventLoop::quit);
  about->show();
  loop.exec();
}

}  // namespace morvelo::app
