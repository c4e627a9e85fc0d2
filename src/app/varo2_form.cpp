/*
 * Builds and runs the main drawing window: menus, two tool bars, a tool column, rulers around a
 * scrolling canvas view, and a status bar. Every action and button click is routed through
 * ButtonClick by object name. Pointer, wheel, double-click and tablet input from the canvas view
 * go to the ToolController, which calls back through the DrawingHost methods at the end of the
 * file for cursors, the text panel, messages, scrolling and settings. Opening, creating and
 * importing a work all follow one order: PrepareForNewCanvas, rebuild the canvas, tell the view,
 * then AdoptCanvas records the header and name and enables the tools. Until a real canvas exists,
 * a 1 x 1 placeholder keeps the size, colour, eraser and mixer actions off.
 */
#include "app/varo2_form.h"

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
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/import_draw_layer_form.h"
#include "app/dialogs/my_file_name_form.h"
#include "app/dialogs/new_file_form.h"
#include "app/flash_screen_form.h"
#include "app/message_box.h"
#include "app/msn_pop_up.h"
#include "app/mx_status_bar.h"
#include "app/online/post_web_form.h"
#include "app/online/publish_action.h"
#include "app/online/service_addresses.h"
#include "app/online/update_check.h"
#include "app/online/wintab_registry_download.h"
#include "app/palettes/brush_style_form.h"
#include "app/palettes/color_box_play_form.h"
#include "app/palettes/color_pad_form.h"
#include "app/palettes/input_memo_panel.h"
#include "app/palettes/jv_shape.h"
#include "app/palettes/line_size_box_play_form.h"
#include "app/palettes/shape_box_ex_form.h"
#include "app/process_bar_form.h"
#include "app/rs_ruler.h"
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
#include "core/system/utilities.h"

namespace morvelo::app {

namespace {

namespace keys = setting_keys;

// kSystemWindowColor: the canvas colour of the placeholder and of the start canvas.
constexpr ColorRef kWindowColor = RGBColor(255, 255, 255);

// Turns the UTF-8 caption literals used throughout the window into QStrings.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The order of the steps matters. BuildToolBars creates m_paint_box, which the handlers below and
// BuildTextPanel need. m_tools must exist before the view handlers can call it. FormCreate runs
// last because it reads m_tools->State(), the actions and the status bar.
TVaro2Form::TVaro2Form(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  setObjectName("Varo2Form");
  resize(972, 594);
  QFont window_font(QStringLiteral("宋体"));
  window_font.setPointSize(9);
  setFont(window_font);
  setWindowIcon(QIcon(ApplicationIcon()));

  auto* central = new QWidget(this);
  setCentralWidget(central);
  BuildMenu();
  BuildToolBars(central);

  m_popup = new TMSNPopUp(this);
  m_popup->setObjectName("MSNPopUp");

  // The controller keeps references to the canvas, to this window as its host, and to the tablet
  // and shape renderer members, so those members must outlive it.
  m_tools = std::make_unique<ToolController>(m_canvas, *this, &m_tablet, &m_shape_renderer);
  CanvasViewModel& view = m_canvas.View();
  m_paint_box->SetView(&view);
  // The view's handlers drop the shift state and layer arguments and pass only the button and view
  // coordinates to the controller.
  view.SetMouseDownHandler([this](MouseButton b, ShiftState, int x, int y, Layer*) {
    m_tools->ViewPointerDown(b, x, y);
  });
  view.SetMouseMoveHandler(
      [this](ShiftState, int x, int y, Layer*) { m_tools->ViewPointerMove(x, y); });
  view.SetMouseUpHandler(
      [this](MouseButton b, ShiftState, int x, int y, Layer*) { m_tools->ViewPointerUp(b, x, y); });
  m_paint_box->OnDblClick = [this] { m_tools->HandleDoubleClick(); };
  m_paint_box->OnMouseWheel = [this](int steps_up, int delta) {
    PaintBoxMouseWheel(steps_up, delta);
  };
  m_paint_box->OnTablet = [this](QTabletEvent* event) { HandleTabletEvent(event); };
  BuildTextPanel();

  // The publish action reaches the window only through these hooks: the work name, a rename dialog
  // when a name is needed, the header's no-resave flag, a JPEG preview, and a full work file, both
  // written from the flattened picture.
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
  // The publish action is parented to this window and writes its preview and work files under
  // TempDirectory().
  m_publish = new PublishAction(this, std::move(hooks), TempDirectory());
  // Progress text from the web form goes to the process bar in text mode, and its close callback
  // shuts the bar.
  SetWebFormProgress({[](const QString& text) { ProcessBar(ProcessBarMode::pbText, text); },
                      [] { ProcessBar(ProcessBarMode::pbClose); }});

  // Key preview: the window sees every key before its controls do.
  qApp->installEventFilter(this);
  // The command-line arguments decide whether a work is opened or the placeholder canvas is set
  // up.
  FormCreate(arguments);
}

// The filter installed in the constructor is removed first, so no key reaches a window that is
// being destroyed.
TVaro2Form::~TVaro2Form() {
  qApp->removeEventFilter(this);
  // The start screen is created without a parent, so the window deletes it here if it still
  // exists.
  if (m_flash_screen) delete m_flash_screen.data();
}

// Stores the action under its object name in m_actions and routes its trigger to ButtonClick with
// that name. Menu entries and tool-bar buttons bound to it therefore share one dispatch path.
QAction* TVaro2Form::MakeAction(const char* name, const char* caption) {
  auto* action = new QAction(Utf8(caption), this);
  action->setObjectName(name);
  m_actions.insert(name, action);
  const QString key = name;
  connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
  return action;
}

// m_actions is searched first. Menu entries and separators are not in the map, so the child search
// finds them by object name.
QAction* TVaro2Form::Action(const QString& name) const {
  if (QAction* action = m_actions.value(name)) return action;
  return findChild<QAction*>(name);
}

QToolButton* TVaro2Form::Button(const QString& name) const { return findChild<QToolButton*>(name); }

// The actions must exist before the menus and tool bars are built, because both look them up by
// name in m_actions.
void TVaro2Form::BuildMenu() {
  MakeAction("actNewFile", "新建文件");
  MakeAction("actOpen", "打开");
  MakeAction("actSaveHH_SF", "保存");
  MakeAction("actMyFileName", "原创名称");
  MakeAction("__actPostSFHH", "发布我的原创");
  MakeAction("actCopyScreen", "导出图像");
  MakeAction("tB_SizeMore", "大小");
  MakeAction("tB_ColorMore", "更多");
  MakeAction("actColorPad", "调色板");
  MakeAction("tb_ClearMore", "橡皮擦");
  MakeAction("actAbout", "关于");

  // A menu item bound to an action shows the action's caption unless it has
  // its own, and follows the action's enabled state.
  auto item = [this](QMenu* menu, const char* name, const char* caption, const char* action_name,
                     bool visible = true) {
    // Each menu entry is its own QAction that forwards its trigger to the bound action. Clicking
    // the entry therefore ends in ButtonClick with the bound action's name, not the entry's name.
    auto* entry = new QAction(this);
    entry->setObjectName(name);
    QAction* action = action_name ? m_actions.value(action_name) : nullptr;
    // An explicit caption wins over the action's text; with neither, the entry has empty text.
    entry->setText(caption ? Utf8(caption) : action ? action->text() : QString());
    if (action) {
      // The enabled state is copied once now and again on every change signal. Disabling an action
      // such as "actSaveHH_SF" also greys out its menu entry.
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
    // The separator is reparented to the window and given an object name, so it can be hidden or
    // found by that name like the other entries.
    QAction* entry = menu->addSeparator();
    entry->setParent(this);
    entry->setObjectName(name);
    entry->setVisible(visible);
  };

  QMenu* file = menuBar()->addMenu(Utf8("文件(&F)"));
  file->setObjectName("F1");
  item(file, "ItemNew", nullptr, "actNewFile");
  item(file, "ItemSave", "另存为...", "actSaveHH_SF");
  item(file, "ItemOpen", nullptr, "actOpen");
  // Hidden entries, such as this one and the separator and stamp entries that follow, still exist
  // and can be found by object name.
  item(file, "ItemfileName", nullptr, "actMyFileName", false);
  separator(file, "N9", false);
  item(file, "N4", "印章管理", nullptr, false);
  separator(file, "N2");
  item(file, "actCopyScreen1", nullptr, "actCopyScreen");
  connect(item(file, "N6", "设为墙纸", nullptr, false), &QAction::triggered, this,
          [this] { SetAsWallpaper(); });
  separator(file, "N5");
  connect(item(file, "N1", "退出", nullptr), &QAction::triggered, this,
          [] { QCoreApplication::quit(); });

  QMenu* works = menuBar()->addMenu(Utf8("原创(&O)"));
  works->setObjectName("O1");
  item(works, "N3", nullptr, "__actPostSFHH");
  separator(works, "N7");
  connect(item(works, "e1", "从Vornel课件导入", nullptr), &QAction::triggered, this,
          [this] { ImportCourseware(); });

  QMenu* help = menuBar()->addMenu(Utf8("帮助(&H)"));
  help->setObjectName("H1");
  connect(item(help, "ss1", "新浪微博", nullptr), &QAction::triggered, this,
          [] { OpenWebLink(WebLink::kMicroblog); });
  connect(item(help, "ItemBrushPenDown", "毛笔字书写驱动下载", nullptr), &QAction::triggered, this,
          [] { OpenWebLink(WebLink::kDriverPackage); });
  connect(item(help, "Windows7e1", "Windows7以上版本Vornel手绘板注册表初使化", nullptr),
          &QAction::triggered, this, [this] { RegistryInitialisation(); });
  separator(help, "N8");
  connect(item(help, "N10", "Vornel书法大师产品网站", nullptr), &QAction::triggered, this,
          [] { OpenWebLink(WebLink::kProductSite); });
  connect(item(help, "ss4", "关于(Vornel书法大师)", nullptr), &QAction::triggered, this,
          [this] { ShowAboutBox(); });
}

// Buttons bound to an action take their text, enabled state and click from that action, and the
// picture named after the button is set on the action itself. Buttons without an action route
// their click to ButtonClick under their own name.
QToolButton* TVaro2Form::AddButton(QWidget* panel, const char* name, const char* caption,
                                   const char* hint, QAction* action) {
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
    const QString key = name;
    connect(button, &QToolButton::clicked, this, [this, key] { ButtonClick(key); });
  }
  button->setIconSize(QSize(24, 24));
  // The text appears beside the picture only when there is an action or a caption. For example,
  // "ButtonDefault" has neither and shows only its picture, with the hint as its tooltip.
  const bool has_caption = action || caption;
  button->setToolButtonStyle(has_caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  if (hint) button->setToolTip(Utf8(hint));
  // The drawing tool bar has no layout, so its buttons are skipped here and placed by hand by the
  // caller.
  if (panel->layout()) panel->layout()->addWidget(button);
  return button;
}

void TVaro2Form::BuildToolBars(QWidget* central) {
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_panel_tool_bar = new QWidget(central);
  m_panel_tool_bar->setObjectName("PanelToolBar");
  m_panel_tool_bar->setFixedHeight(31);
  auto* row1 = new QHBoxLayout(m_panel_tool_bar);
  row1->setContentsMargins(4, 0, 4, 0);
  row1->setSpacing(2);
  // The "new" button overrides the action text with its own shorter caption after the action has
  // set it.
  AddButton(m_panel_tool_bar, "ButtonNew", nullptr, nullptr, m_actions["actNewFile"])
      ->setText(Utf8("新建"));
  AddButton(m_panel_tool_bar, "ButtonOpen", nullptr, nullptr, m_actions["actOpen"]);
  AddButton(m_panel_tool_bar, "ButtonSave", nullptr, nullptr, m_actions["actSaveHH_SF"]);
  AddButton(m_panel_tool_bar, "SpeedButton5", nullptr, nullptr, m_actions["actMyFileName"]);
  QToolButton* post =
      AddButton(m_panel_tool_bar, "ButtonPostVNL", nullptr, nullptr, m_actions["__actPostSFHH"]);
  // Only the publish button uses a bold font.
  QFont bold = post->font();
  bold.setBold(true);
  post->setFont(bold);
  AddButton(m_panel_tool_bar, "SpeedButton1", "打开原创中心", nullptr);
  AddButton(m_panel_tool_bar, "SpeedButton3", "关注Vornel", nullptr);
  row1->addStretch(1);
  outer->addWidget(m_panel_tool_bar);

  // The drawing tool bar: a row of buttons, and the shadow box below them at
  // (8, 35).
  m_panel_tool_bar_ex = new QWidget(central);
  m_panel_tool_bar_ex->setObjectName("PanelToolBarEx");
  m_panel_tool_bar_ex->setFixedHeight(55);
  // name is the object name, which is also the ButtonClick key. caption and hint are optional.
  // action names an entry in m_actions to bind.
  struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* hint;
    const char* action;
  };
  const ButtonSpec drawing_buttons[] = {
      {"ButtonDefault", nullptr, "指针", nullptr},
      {"Button_M", "毛笔(中)", "快捷键 M", nullptr},
      {"SpeedButton28", "(小)", "快捷键 2", nullptr},
      {"Button_G", "钢笔", "快捷键 G", nullptr},
      {"Button_Q", "铅笔", "快捷键 Q", nullptr},
      {"ButtonLineMore", nullptr, "快捷键数字 1 - 8", "tB_SizeMore"},
      {"SpeedButton9", "喷枪", nullptr, nullptr},
      {"ColorRedButton", nullptr, "红色", nullptr},
      {"ColorBlueButton", nullptr, "蓝色", nullptr},
      {"ColorGreenButton", nullptr, "绿色", nullptr},
      {"ColorBlackButton", nullptr, "黑色", nullptr},
      {"ButtonColorMore", nullptr, nullptr, "tB_ColorMore"},
      {"SpeedButton6", nullptr, nullptr, "actColorPad"},
      {"Button_E", nullptr, "快捷键 E", nullptr},
      {"SpeedButton22", "区域清除", "区域清除", nullptr},
      {"SpeedButton2", "清屏", nullptr, nullptr},
      {"SpeedButton11", "区域移动", nullptr, nullptr},
  };
  // Buttons are placed left to right from x = 4 at their hinted width with a 1-pixel gap. For
  // example, widths of 30 and 40 put the second button at x = 35 and the third at x = 76, all at y
  // = 2 with a height of 31.
  int x = 4;
  for (const ButtonSpec& entry : drawing_buttons) {
    QToolButton* button = AddButton(m_panel_tool_bar_ex, entry.name, entry.caption, entry.hint,
                                    entry.action ? m_actions.value(entry.action) : nullptr);
    button->adjustSize();
    button->setGeometry(x, 2, button->sizeHint().width(), 31);
    x += button->width() + 1;
  }
  // The shadow check box is only read back through ShadowChecked, when the tool controller asks.
  m_shadow = new QCheckBox(Utf8("毛笔字使用阴影"), m_panel_tool_bar_ex);
  m_shadow->setObjectName("cbSimpleShadow");
  m_shadow->setFocusPolicy(Qt::NoFocus);
  m_shadow->move(8, 35);
  m_shadow->adjustSize();
  outer->addWidget(m_panel_tool_bar_ex);

  auto* middle = new QHBoxLayout();
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  m_panel_tools = new QWidget(central);
  m_panel_tools->setObjectName("panelToolbarTop3");
  m_panel_tools->setFixedWidth(34);
  auto* column = new QVBoxLayout(m_panel_tools);
  column->setContentsMargins(1, 2, 1, 2);
  column->setSpacing(1);
  const ButtonSpec tool_buttons[] = {
      {"SpeedButton13", nullptr, "虚线", nullptr},
      {"actStraightLine1_1", nullptr, "直线", nullptr},
      {"actStraightLine2_1", nullptr, "竖线", nullptr},
      {"actStraightLine3_1", nullptr, "横线", nullptr},
      {"ButtonBrushStyle", nullptr, "填充样式", nullptr},
      {"SpeedButton4", nullptr, "颜色填充", nullptr},
      {"SpeedButton7", nullptr, "长方形", nullptr},
      {"SpeedButton8", nullptr, "圆形", nullptr},
      {"actShape_1", nullptr, "常用图形", nullptr},
      {"ButtonText", nullptr, "输入文字", nullptr},
  };
  for (const ButtonSpec& entry : tool_buttons) {
    // The tool column's buttons get no caption, so they show only their picture at a fixed 32 x 32
    // size, with the hint as tooltip.
    QToolButton* button = AddButton(m_panel_tools, entry.name, nullptr, entry.hint);
    button->setFixedSize(32, 32);
  }
  // "样式" is the fill-style button's caption; the column is too narrow to
  // show it beside the picture, so it is the accessible name.
  Button("ButtonBrushStyle")->setText(Utf8("样式"));
  column->addStretch(1);
  middle->addWidget(m_panel_tools);

  auto* panel_main = new QWidget(central);
  panel_main->setObjectName("PanelMain");
  auto* grid = new QGridLayout(panel_main);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  m_ruler_corner = new TRsRulerCorner(panel_main);
  m_ruler_corner->setFixedSize(20, 22);
  // The top and left rulers sit around the scroll box in a 2 x 2 grid. ShowPointerPosition moves
  // their hairlines as the pointer moves.
  m_ruler_top = new TRsRuler(TRsRuler::Direction::Top, panel_main);
  m_ruler_top->setFixedHeight(22);
  m_ruler_left = new TRsRuler(TRsRuler::Direction::Left, panel_main);
  m_ruler_left->setFixedWidth(20);
  QFont ruler_font(QStringLiteral("宋体"));
  ruler_font.setPixelSize(12);
  for (QWidget* w : {static_cast<QWidget*>(m_ruler_corner), static_cast<QWidget*>(m_ruler_top),
                     static_cast<QWidget*>(m_ruler_left)}) {
    w->setFont(ruler_font);
  }
  m_scroll_box = new QScrollArea(panel_main);
  m_scroll_box->setObjectName("ScrollBox1");
  m_scroll_box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_scroll_box->setLineWidth(2);
  m_scroll_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // With resizing off, the canvas view keeps its own size, and the scroll box scrolls it instead
  // of stretching it.
  m_scroll_box->setWidgetResizable(false);
  m_scroll_box->setBackgroundRole(QPalette::Base);
  // A single step of 8 pixels is also the unit ScrollCanvasLines multiplies by.
  m_scroll_box->verticalScrollBar()->setSingleStep(8);
  m_scroll_box->horizontalScrollBar()->setSingleStep(8);
  m_paint_box = new CanvasView();
  m_scroll_box->setWidget(m_paint_box);
  grid->addWidget(m_ruler_corner, 0, 0);
  grid->addWidget(m_ruler_top, 0, 1);
  grid->addWidget(m_ruler_left, 1, 0);
  grid->addWidget(m_scroll_box, 1, 1);
  middle->addWidget(panel_main, 1);
  outer->addLayout(middle, 1);

  m_status_bar = new TmxStatusBar(central);
  outer->addWidget(m_status_bar);
}

// Must run after BuildToolBars and after m_tools exists. The panel is a child of the canvas view,
// and its links call the controller.
void TVaro2Form::BuildTextPanel() {
  // The floating text input of the text tool, inside the canvas view. The
  // tool controller runs the press and the commit; the panel's OK and Cancel
  // hand back to it.
  TInputMemoPanel::Links links;
  links.commit_pending = [this] { m_tools->CommitPending(); };
  // The panel's hand-back selects the pointer tool through the same path as clicking
  // "ButtonDefault".
  links.pointer_button = [this] { ButtonClick(QStringLiteral("ButtonDefault")); };
  m_text_panel = new TInputMemoPanel(m_paint_box, std::move(links));
  m_text_panel->setObjectName("pInputMemo");
  m_text_panel->hide();
}

// The tools start disabled and stay disabled until a canvas is adopted or the start screen asks
// for one.
void TVaro2Form::FormCreate(const QStringList& arguments) {
  EnableTools(false);
  m_work_header = WorkFileHeader{};
  m_work_header.BackgroundMode = 0;
  RegisterCursors();
  setWindowTitle(Utf8(kApplicationTitle));

  DrawingState& state = m_tools->State();
  state = DrawingState{};
  // The stored pen size is read with 2 as the default and 1 to 8 as its range, which matches the
  // range SizeGlyph draws.
  state.PenSize = uint8_t(ReadIntSetting(keys::kVaro2ToolsPenSize, 2, 1, 8));
  state.ColorIndex =
      uint8_t(ReadColorIndexSetting(keys::kVaro2ToolsMyColorType, kPaletteDefaultIndex));
  // The current colour is derived from the stored palette index, so the index and the colour agree
  // at start.
  state.CurrentColor = PaletteColor(state.ColorIndex);
  state.Tool = ToolKind::Pointer;
  state.PressureDivisor = kDivisorPencil;
  state.ToolVariant = uint8_t(ReadIntSetting(keys::kShapeBrushStyle, 0, 0, 7));
  // The glyphs and shape samples can be drawn only after the state has been filled in, because
  // they read the current colour, pen size and fill style.
  PaintGlyphs();
  PaintShapeSamples();

  // Only the first argument is considered. A path that does not exist is treated like no argument
  // at all.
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
    // With no work given, the window starts on a 1 x 1 placeholder. FlashScreenCloseRequest later
    // replaces it with a full canvas.
    SetupCanvas(1, 1, kWindowColor);
    m_work_header.BackgroundMode = 1;
    StoreSetting(keys::kMorveloFile, OwnExecutablePath());
    // The key is read back straight after it is stored, so a failed write falls back to the
    // default path for the association.
    const std::string path = ReadSetting(keys::kMorveloFile, keys::kDefaultMorveloFile);
    // A desktop that refuses the association costs the user nothing else.
    (void)RegisterFileAssociation(path, NotifyDesktop::Yes);
  }

  // Panel 2 of the status bar shows the version. Panel 0 shows the canvas size, panel 1 the
  // pointer position, and panel 4 the work name.
  m_status_bar->Panel(2).SetText(QString::fromStdString(VersionDisplayText()));
}

// Used for files from the command line and, through OpenWorkPath, for files from the Open dialog.
Status TVaro2Form::OpenWorkFromCommandLine(const std::string& path) {
  // The file is read and checked completely first, so a damaged file leaves
  // the window as it was.
  Result<WorkFileContents> work = OpenWorkFile(path);
  if (!work.ok()) return work.error();
  // The name and header are copied out before the contents are moved into ShowWorkOnCanvas, which
  // leaves them unusable.
  const std::string name = work->Name;
  const WorkFileHeader header = work->Header;
  PrepareForNewCanvas();
  Result<CanvasPlan> plan = ShowWorkOnCanvas(std::move(*work), m_canvas);
  // The canvas has already been handed to ShowWorkOnCanvas, so the view is told to rebuild whether
  // or not that call succeeded.
  m_paint_box->CanvasRebuilt();
  if (!plan.ok()) return plan.error();
  AdoptCanvas(*plan, header, name);
  return {};
}

// Any stroke in progress is committed, then the text panel and selection box are cleared from the
// old canvas before it is replaced.
void TVaro2Form::PrepareForNewCanvas() {
  m_tools->CommitPending();
  HideTextPanel();
  HideSelectionBox();
}

// Called only after the canvas has been rebuilt successfully. It brings the view, the actions, the
// stored header and name, the status bar and the tools in line with that canvas.
void TVaro2Form::AdoptCanvas(const CanvasPlan& plan, const WorkFileHeader& header,
                             const std::string& name) {
  m_canvas.View().RepaintView();
  m_paint_box->CanvasRebuilt();
  // UpdateActions runs after the view has been rebuilt because it judges the canvas by the paint
  // box's width.
  UpdateActions();
  m_work_header = header;
  m_work_name = name;
  // A new work is published to a new address, after a new login.
  m_publish->ForgetPublishAddress();
  m_status_bar->Panel(0).SetText(QString::fromStdString(plan.SizeText));
  m_status_bar->Panel(4).SetText(Utf8("名称：") + QString::fromStdString(name));
  EnableTools(true);
}

// Shows the path on the first line and the core's error text on the second, in a warning box.
void TVaro2Form::ShowFileError(const QString& path, const Status& status) {
  ShowMessage(
      (path + QStringLiteral("\n") + QString::fromStdString(status.error().message)).toStdString());
}

// Every save, export, preview and wallpaper call renders the canvas afresh, so each one reflects
// the current strokes.
Bitmap32 TVaro2Form::FlattenedPicture() { return RenderCanvasPicture(m_canvas); }

void TVaro2Form::NewFile() {
  m_tools->CommitPending();
  // The dialog is given the scroll box's size, so it can offer a canvas that fits the visible
  // area.
  TNewFileForm form(this, m_scroll_box->size());
  if (form.exec() != QDialog::Accepted) return;
  // The dialog's choice is converted before anything on the current canvas is touched, so Cancel
  // leaves the window unchanged.
  const NewCanvasOptions options = ToNewCanvasOptions(form.Choice());
  PrepareForNewCanvas();
  Result<NewCanvasResult> built = BuildNewCanvas(options, m_canvas);
  m_paint_box->CanvasRebuilt();
  if (!built.ok()) {
    ShowMessage(built.error().message);
    return;
  }
  AdoptCanvas(built->Plan, built->Header, built->Name);
}

void TVaro2Form::OpenWork() {
  m_tools->CommitPending();
  const QString path = ChooseWorkFileToOpen(this);
  // Pending events are processed after the file dialog returns and before the file is read.
  QCoreApplication::processEvents();
  // Anything but an existing work file is left alone.
  if (path.isEmpty() || !QFileInfo::exists(path) || !IsWorkFileForOpen(path)) return;
  const Status opened = OpenWorkPath(path);
  if (!opened.ok()) ShowFileError(path, opened);
}

// QFile::encodeName turns the path into the local file-system encoding that the core's std::string
// paths expect.
Status TVaro2Form::OpenWorkPath(const QString& path) {
  return OpenWorkFromCommandLine(QFile::encodeName(path).toStdString());
}

void TVaro2Form::SaveWork() {
  m_tools->CommitPending();
  // An empty path means the dialog was cancelled, and nothing is written.
  const QString path = ChooseWorkFileToSave(this);
  if (path.isEmpty()) return;
  // A work that may not be saved again is refused with the core's message
  // rather than silently, so the user knows nothing was written.
  const Status saved = SaveWorkFile(QFile::encodeName(path).toStdString(), m_work_header,
                                    m_work_name, m_canvas.CanvasColor(), FlattenedPicture());
  if (!saved.ok()) ShowFileError(path, saved);
}

Status TVaro2Form::ExportPicture(const QString& path) {
  return WritePictureFile(FlattenedPicture(), QFile::encodeName(path).toStdString());
}

// Pending strokes are committed first, so the exported picture includes them.
void TVaro2Form::ExportWithDialog() {
  m_tools->CommitPending();
  const QString path = ChooseExportFile(this);
  if (path.isEmpty()) return;
  const Status written = ExportPicture(path);
  if (!written.ok()) ShowFileError(path, written);
}

// The name is stored both as a string and inside the header, and the status bar shows it. A
// cancelled dialog changes none of these.
void TVaro2Form::RenameWork() {
  TMyFileNameForm form(this, QString::fromStdString(m_work_name));
  if (form.exec() != QDialog::Accepted) return;
  m_work_name = form.Name().toStdString();
  m_work_header.SetWorkNameUtf8(m_work_name);
  m_status_bar->Panel(4).SetText(Utf8("名称：") + form.Name());
}

// The import dialog calls import_page once per page it brings in. Each call replaces the current
// canvas through the same steps as opening a work.
void TVaro2Form::ImportCourseware() {
  m_tools->CommitPending();
  TImportDrawLayerForm::Links links;
  links.import_page = [this](CoursewarePage& page) -> Status {
    PrepareForNewCanvas();
    Result<ImportedPage> imported = ImportCoursewarePage(page, m_canvas);
    m_paint_box->CanvasRebuilt();
    if (!imported.ok()) return imported.error();
    AdoptCanvas(imported->Plan, imported->Header, imported->Name);
    // A page that carries a visible selection shows its box on the new canvas.
    if (imported->Selection.Visible) ShowSelectionBox(imported->Selection.Box);
    QCoreApplication::processEvents();
    // The imported strokes are gone over with the pencil.
    ButtonClick(QStringLiteral("Button_Q"));
    return {};
  };
  TImportDrawLayerForm form(this, std::move(links));
  form.exec();
}

// The picture is written next to the configuration as the executable's file name plus ".bmp". For
// example, an executable named "varo" gives "varo.bmp" appended to the folder string.
void TVaro2Form::SetAsWallpaper() {
  const std::string folder = ConfigDirectory();
  // The folder is created first so that writing the picture does not fail on a fresh install.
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
    ShowFileError(path, MakeError("the desktop offers no wallpaper service"));
    return;
  }
  QVariantMap options;
  options.insert(QStringLiteral("show-preview"), false);
  options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
  // The portal's first argument, the parent window handle, is left empty. The options ask for no
  // preview and for the background only.
  const QDBusMessage reply = portal.call(QStringLiteral("SetWallpaperURI"), QString(),
                                         QUrl::fromLocalFile(path).toString(), options);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    ShowFileError(path, MakeError(reply.errorMessage().toStdString()));
  }
}

// The start screen is posted through a zero-delay timer on the first show only, so it opens once
// the main window is visible and the event loop is running.
void TVaro2Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_shown_once) {
    m_shown_once = true;
    QTimer::singleShot(0, this, &TVaro2Form::FormShow);
  }
}

// If a start screen is already open, no second one is created.
void TVaro2Form::FormShow() {
  if (m_flash_screen) return;
  TFlashScreenForm::Links links;
  links.on_close_request = [this] {
    FlashScreenCloseRequest();
    // The keyboard goes back to the main window, so the shortcut keys work.
    activateWindow();
  };
  links.driver_download = [] { OpenWebLink(WebLink::kDriverPackage); };
  links.registry_init = [this] { RegistryInitialisation(); };
  m_flash_screen = new TFlashScreenForm(std::move(links));
  // The start screen sits at a fixed screen position, (160, 160).
  m_flash_screen->move(160, 160);
  m_flash_screen->show();
  m_flash_screen->StartTimer();
  // The update check runs beside the start screen and reports only news.
  UpdateCheck::StartDetached(this);
}

// If the tablet context is open it is switched off before the program quits.
void TVaro2Form::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program; nothing is saved.
  if (m_tools->TabletContextOpen()) m_tablet.Enable(false);
  event->accept();
  QCoreApplication::quit();
}

// Only the direct child buttons of the tool column and the drawing bar are switched. The top bar
// keeps its buttons, except those bound to the publish and save actions.
void TVaro2Form::EnableTools(bool enabled) {
  for (QWidget* panel : {m_panel_tools, m_panel_tool_bar_ex}) {
    for (QToolButton* button :
         panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      button->setEnabled(enabled);
    }
  }
  m_actions["__actPostSFHH"]->setEnabled(enabled);
  m_actions["actSaveHH_SF"]->setEnabled(enabled);
  // UpdateActions runs last, so buttons bound to the size, colour, eraser and mixer actions stay
  // off on the placeholder even when enabled is true.
  UpdateActions();
}

void TVaro2Form::UpdateActions() {
  // The size, colour, eraser and mixer actions wait for a real canvas, not
  // the 1 x 1 placeholder.
  const bool real_canvas = m_paint_box->width() != 1;
  for (const char* name : {"tB_SizeMore", "tB_ColorMore", "tb_ClearMore", "actColorPad"}) {
    QAction* action = m_actions[name];
    action->setEnabled(real_canvas);
    // A button bound to an action follows the action, whatever EnableTools
    // set on it.
    for (QToolButton* button : findChildren<QToolButton*>()) {
      if (button->defaultAction() == action) button->setEnabled(real_canvas);
    }
  }
}

// The view is rebuilt and the actions refreshed even when setup fails, before the error is shown.
void TVaro2Form::SetupCanvas(int width, int height, ColorRef color) {
  const Status status = m_canvas.SetupCanvas(width, height, color);
  m_paint_box->CanvasRebuilt();
  UpdateActions();
  if (!status.ok()) ShowMessage(status.error().message);
}

// Acts only while the placeholder is shown. Once the paint box is 2 or more pixels wide, a later
// close request, such as one from the about box, changes nothing.
void TVaro2Form::FlashScreenCloseRequest() {
  if (m_paint_box->width() >= 2) return;
  // The scroll box takes the workspace colour around the canvas.
  QPalette pal = m_scroll_box->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
  m_scroll_box->setPalette(pal);
  m_scroll_box->setBackgroundRole(QPalette::Window);
  // The new canvas is 16 pixels smaller than the scroll box each way. For example, an 800 x 500
  // box gives a 784 x 484 canvas.
  const int width = m_scroll_box->width() - 16;
  const int height = m_scroll_box->height() - 16;
  SetupCanvas(width, height, kWindowColor);
  m_status_bar->Panel(0).SetText(Utf8("画布：") + QString::number(m_canvas.Width()) + "x" +
                                 QString::number(m_canvas.Height()));
  ShowSystemMessage(Utf8("可以开始您的原创之路了。"));
  EnableTools(true);
}

// Each message reuses the one popup object with a fixed title.
void TVaro2Form::ShowSystemMessage(const QString& text) {
  m_popup->Title = Utf8("系统消息");
  m_popup->Text = text;
  // m_popup_tag counts the popups shown. Once it has passed 3, all open popups are closed and the
  // count restarts, so the next popup brings it back to 1.
  if (m_popup_tag > 3) {
    m_popup->CloseAll();
    QCoreApplication::processEvents();
    m_popup_tag = 0;
  }
  ++m_popup_tag;
  m_popup->ShowPopUp();
}

// The "more colours" action shows the current colour and the size action the current pen size. The
// four quick buttons show fixed palette entries.
void TVaro2Form::PaintGlyphs() {
  const ColorRef color = m_tools->State().CurrentColor;
  m_actions["tB_ColorMore"]->setIcon(
      ColorGlyph(QColor(RedOf(color), GreenOf(color), BlueOf(color))));
  m_actions["tB_SizeMore"]->setIcon(SizeGlyph(m_tools->State().PenSize));
  // These palette indices must match those chosen for the same buttons in ButtonClick, or a
  // button's swatch would differ from the colour it sets.
  const std::pair<const char*, int> quick[] = {{"ColorRedButton", 16},
                                               {"ColorBlueButton", 13},
                                               {"ColorGreenButton", 11},
                                               {"ColorBlackButton", 0}};
  for (const auto& [name, index] : quick) {
    const ColorRef c = PaletteColor(index);
    if (QToolButton* button = Button(name)) {
      button->setIcon(ColorGlyph(QColor(RedOf(c), GreenOf(c), BlueOf(c))));
    }
  }
}

// Called after the fill style changes, whether from the brush-style popup or the shape box.
void TVaro2Form::PaintShapeSamples() {
  // The rectangle and circle buttons show their sample in the chosen fill
  // style, as the shapes they draw will be filled.
  Qt::BrushStyle brush = Qt::NoBrush;
  // A fill style that FillStyleToQt cannot convert gives an outline with no fill.
  if (!FillStyleToQt(State().ToolVariant, brush)) brush = Qt::NoBrush;
  for (const auto& [name, circle] : {std::pair{"SpeedButton7", false}, {"SpeedButton8", true}}) {
    QToolButton* button = Button(QString::fromLatin1(name));
    if (!button) continue;
    QPixmap picture(24, 24);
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

// The names are object names of actions and buttons. A name with no branch does nothing but the
// final flush.
void TVaro2Form::ButtonClick(const QString& name) {
  ToolController& tools = *m_tools;
  if (name == "SpeedButton1") {
    OpenWebLink(WebLink::kWorksCentre);
  } else if (name == "SpeedButton3") {
    OpenWebLink(WebLink::kMicroblog);
  } else if (name == "actNewFile") {
    NewFile();
  } else if (name == "actOpen") {
    OpenWork();
  } else if (name == "actSaveHH_SF") {
    SaveWork();
  } else if (name == "actMyFileName") {
    RenameWork();
  } else if (name == "actCopyScreen") {
    ExportWithDialog();
  } else if (name == "__actPostSFHH") {
    // Pending strokes are committed before publishing, so the uploaded picture and work include
    // them.
    tools.CommitPending();
    m_publish->Execute();
  } else if (name == "tB_ColorMore") {
    ColorBoxLinks links;
    links.commit_pending = [this] { m_tools->CommitPending(); };
    links.color_type = [this](int type) {
      m_tools->SetColorIndex(uint8_t(type));
      PaintGlyphs();
    };
    QString error;
    // The popup opens at the "ButtonColorMore" button. If it cannot open, its error text is shown
    // as a warning.
    if (!OpenColorBox(this, Button("ButtonColorMore"), links, &error)) {
      ShowMessage(error.toStdString());
    }
  } else if (name == "tB_SizeMore") {
    LineSizeBoxLinks links;
    links.commit_pending = [this] { m_tools->CommitPending(); };
    links.pen_size = [this](int size) { m_tools->SetPenSize(uint8_t(size)); };
    links.enable_tablet = [this](bool on) { m_tools->EnableTablet(on); };
    QString error;
    if (!OpenLineSizeBox(this, Button("ButtonLineMore"), links, &error)) {
      ShowMessage(error.toStdString());
    }
  } else if (name == "actColorPad") {
    // The mixer opens over the scroll box with the current colour. A chosen colour is stored
    // directly in CurrentColor, with ColorIndex set to 0.
    OpenColorPad(
        this, m_scroll_box, State().CurrentColor, [this] { m_tools->CommitPending(); },
        [this](ColorRef color) {
          State().CurrentColor = color;
          State().ColorIndex = 0;
          PaintGlyphs();
        });
  } else if (name == "ButtonBrushStyle") {
    OpenBrushStyle(this, Button("ButtonBrushStyle"), State().CurrentColor, [this](int style) {
      State().ToolVariant = uint8_t(style);
      PaintShapeSamples();
    });
  } else if (name == "actShape_1") {
    TShapeBoxExForm::Links links;
    // The shape box reads and writes the drawing state through this link, so its changes land in
    // the controller's state.
    links.state = [this]() -> DrawingState& { return State(); };
    links.shape_tool_chosen = [this] { SetCanvasCursor(CanvasCursor::Cross); };
    links.fill_style = [this](int style) {
      State().ToolVariant = uint8_t(style);
      PaintShapeSamples();
    };
    OpenShapeBox(
        this, Button("actShape_1"), [this] { m_tools->CommitPending(); }, std::move(links));
  } else if (name == "ColorRedButton" || name == "ColorBlueButton" || name == "ColorGreenButton" ||
             name == "ColorBlackButton") {
    // The same indices as the quick swatches in PaintGlyphs.
    const int index = name == "ColorRedButton"     ? 16
                      : name == "ColorBlueButton"  ? 13
                      : name == "ColorGreenButton" ? 11
                                                   : 0;
    // Posted, as the colour popup posts its choice.
    QTimer::singleShot(0, this, [this, index] {
      m_tools->SetColorIndex(uint8_t(index));
      PaintGlyphs();
    });
  } else if (name == "ButtonDefault") {
    tools.SelectTool(ToolChoice::Pointer);
  } else if (name == "Button_M") {
    tools.SelectTool(ToolChoice::MediumBrush);
  } else if (name == "SpeedButton28") {
    tools.SelectTool(ToolChoice::SmallBrush);
  } else if (name == "Button_G") {
    tools.SelectTool(ToolChoice::FountainPen);
  } else if (name == "Button_Q") {
    tools.SelectTool(ToolChoice::Pencil);
  } else if (name == "SpeedButton9") {
    tools.SelectTool(ToolChoice::Airbrush);
  } else if (name == "Button_E") {
    tools.SelectTool(ToolChoice::Eraser);
  } else if (name == "SpeedButton22") {
    tools.SelectTool(ToolChoice::AreaClear);
  } else if (name == "SpeedButton2") {
    // Unlike its neighbours, this button clears the canvas at once instead of selecting a tool.
    tools.ClearCanvas();
  } else if (name == "SpeedButton11") {
    tools.SelectTool(ToolChoice::AreaMove);
  } else if (name == "SpeedButton4") {
    tools.SelectTool(ToolChoice::ColorFill);
  } else if (name == "SpeedButton13") {
    tools.SelectTool(ToolChoice::DashedLine);
  } else if (name == "actStraightLine1_1") {
    tools.SelectTool(ToolChoice::StraightLine);
  } else if (name == "actStraightLine2_1") {
    tools.SelectTool(ToolChoice::VerticalLine);
  } else if (name == "actStraightLine3_1") {
    tools.SelectTool(ToolChoice::HorizontalLine);
  } else if (name == "SpeedButton7") {
    tools.SelectTool(ToolChoice::Rectangle);
  } else if (name == "SpeedButton8") {
    tools.SelectTool(ToolChoice::Circle);
  } else if (name == "ButtonText") {
    tools.SelectTool(ToolChoice::Text);
  }
  // The canvas view is flushed after every click, so any drawing the branch caused is shown
  // straight away.
  m_paint_box->Flush();
}

// A steps_up of zero or less scrolls down. Either way, the wheel delta then scrolls further.
void TVaro2Form::PaintBoxMouseWheel(int steps_up, int delta) {
  if (steps_up > 0) {
    m_tools->ScrollCanvasUp();
  } else {
    m_tools->ScrollCanvasDown();
  }
  m_tools->ScrollCanvasByWheel(delta);
}

void TVaro2Form::HandleTabletEvent(QTabletEvent* event) {
  TabletPacket packet = PacketFromEvent(*event);
  // The packet arrives in screen coordinates and is mapped into the canvas view's own coordinates
  // before the controller sees it.
  const QPoint at = m_paint_box->mapFromGlobal(QPoint(packet.X, packet.Y));
  packet.X = at.x();
  packet.Y = at.y();
  // The brush kind is read before the packet is handed on, so the accept-or-ignore choice rests on
  // the tool as it was when the event arrived.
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

// Only keys whose text is a single character reach the controller. Arrows, function keys and
// combined text are dropped.
void TVaro2Form::HandleShortcutKey(const QString& text) {
  if (text.size() != 1) return;
  m_tools->HandleShortcutKey(char32_t(text.at(0).unicode()));
  m_paint_box->Flush();
}

bool TVaro2Form::eventFilter(QObject* watched, QEvent* event) {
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
  // The event is never consumed here, so the focused control still receives the key.
  return QMainWindow::eventFilter(watched, event);
}

// --- DrawingHost -------------------------------------------------------------

void TVaro2Form::SetCanvasCursor(CanvasCursor cursor) {
  // The three standard shapes come from Qt. Every other cursor is looked up in the cursor table by
  // its enum value.
  switch (cursor) {
    case CanvasCursor::Default:
      m_paint_box->SetToolCursor(Qt::ArrowCursor);
      break;
    case CanvasCursor::Cross:
      m_paint_box->SetToolCursor(Qt::CrossCursor);
      break;
    case CanvasCursor::TextBeam:
      m_paint_box->SetToolCursor(Qt::IBeamCursor);
      break;
    default:
      m_paint_box->SetToolCursor(CursorFromTable(int(cursor)));
      break;
  }
}

void TVaro2Form::FocusCanvas() { m_paint_box->setFocus(); }

void TVaro2Form::ShowSelectionBox(const Rect& box) { m_paint_box->ShowSelection(box); }

// An empty rectangle is what hides the selection in the view.
void TVaro2Form::HideSelectionBox() { m_paint_box->ShowSelection(Rect{}); }

void TVaro2Form::ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                               bool reset_size) {
  // System colours are resolved to real ones before they reach the panel, and a point size of 0 or
  // less becomes 1.
  m_text_panel->ShowAt(at, ResolveColor(background), ResolveColor(font_color),
                       std::max(point_size, 1), reset_size);
}

void TVaro2Form::HideTextPanel() { m_text_panel->hide(); }

bool TVaro2Form::TextPanelVisible() const { return m_text_panel->isVisible(); }

Point TVaro2Form::TextPanelPosition() const { return Point{m_text_panel->x(), m_text_panel->y()}; }

std::vector<std::string> TVaro2Form::TextPanelLines() const { return m_text_panel->Lines(); }

TextPanelFont TVaro2Form::TextPanelFontInfo() const { return m_text_panel->FontInfo(); }

void TVaro2Form::ClearTextPanel() { m_text_panel->Clear(); }

// Only the Yes button gives true. Any icon other than Question is shown as a warning.
bool TVaro2Form::AskYesNo(const std::string& text, MessageIcon icon) {
  return app::ShowMessage(this, QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                          icon == MessageIcon::Question ? QMessageBox::Question
                                                        : QMessageBox::Warning) == QMessageBox::Yes;
}

void TVaro2Form::ShowMessage(const std::string& text) {
  app::ShowMessage(this, QString::fromStdString(text), QMessageBox::Ok, QMessageBox::Warning);
}

void TVaro2Form::ShowNotification(const std::string& text) {
  ShowSystemMessage(QString::fromStdString(text));
}

bool TVaro2Form::ShadowChecked() const { return m_shadow->isChecked(); }

bool TVaro2Form::TextInputHasFocus() const {
  // Any focused line or text editor in the application counts, not just the text panel.
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                   focus->inherits("QPlainTextEdit"));
}

void TVaro2Form::PenSizeGlyphChanged(int pen_size) {
  m_actions["tB_SizeMore"]->setIcon(SizeGlyph(pen_size));
}

// Nothing is done when the colour changes.
void TVaro2Form::ColorSamplesChanged(ColorRef) {
  // The rectangle and circle buttons draw no colour sample of their own.
}

// The hairlines sit 3 pixels past the canvas coordinate. For example, x = 100 puts the top ruler's
// line at 103. They move even with no canvas, while the coordinates panel is updated only when a
// canvas exists.
void TVaro2Form::ShowPointerPosition(int x, int y) {
  m_ruler_top->SetHairLinePos(x + 3);
  m_ruler_left->SetHairLinePos(y + 3);
  if (!m_canvas.HasCanvas()) return;
  m_status_bar->Panel(1).SetText(Utf8("坐标： ") + QString::number(x) + "," + QString::number(y));
}

void TVaro2Form::StoreSetting(const std::string& key, const std::string& value) {
  // A settings file that cannot be written loses only this preference.
  (void)WriteSetting(key, value);
}

void TVaro2Form::OfferDriverDownload() { OpenWebLink(WebLink::kDriverPackage); }

void TVaro2Form::ScrollCanvasBy(int pixels) {
  QScrollBar* bar = m_scroll_box->verticalScrollBar();
  // The value is kept from going below 0. For example, at 10 a move of -30 gives 0, not -20.
  bar->setValue(std::max(bar->value() + pixels, 0));
}

void TVaro2Form::ScrollCanvasLines(int lines) {
  QScrollBar* bar = m_scroll_box->verticalScrollBar();
  // One line is one single step of the scroll bar, 8 pixels as set up in BuildToolBars. For
  // example, 3 lines move 24 pixels.
  bar->setValue(bar->value() + lines * bar->singleStep());
}

ColorRef TVaro2Form::ResolveColor(ColorRef color) const {
  // Non-negative values are plain colours and are returned unchanged. Negative values name a
  // system colour.
  if (color >= 0) return color;
  // System colours by their index in the low byte.
  const QPalette pal = palette();
  QColor resolved;
  switch (color & 0xFF) {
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
      // Any other index falls back to the window background of the palette.
      resolved = pal.color(QPalette::Window);
      break;
  }
  return RGBColor(resolved.red(), resolved.green(), resolved.blue());
}

void TVaro2Form::RegistryInitialisation() {
  // Downloads "wintabInit.reg" into the private temporary folder and hands
  // it to the desktop; every failure on the way is silent.
  auto* download = new WintabRegistryDownload(
      this, QString::fromStdString(TempDirectory()), [](const QUrl& url) {
        // A local file is opened by its file-system path, anything else by its address text.
        OpenWebAddress(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
      });
  download->Start();
}

// Shows the start screen again as a modal about box and returns only once it is closed.
void TVaro2Form::ShowAboutBox() {
  TFlashScreenForm::Links links;
  // Its close request goes through FlashScreenCloseRequest, which does nothing once a real canvas
  // exists.
  links.on_close_request = [this] { FlashScreenCloseRequest(); };
  links.driver_download = [] { OpenWebLink(WebLink::kDriverPackage); };
  links.registry_init = [this] { RegistryInitialisation(); };
  auto* about = new TFlashScreenForm(std::move(links));
  // Delete-on-close makes closing destroy the box, and that destruction is the signal that ends
  // the local loop below.
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setWindowModality(Qt::ApplicationModal);
  about->move(160, 160);
  QEventLoop loop;
  connect(about, &QObject::destroyed, &loop, &QEventLoop::quit);
  about->show();
  // The local loop runs until the box is destroyed. Without delete-on-close the call would never
  // return.
  loop.exec();
}

}  // namespace morvelo::app
