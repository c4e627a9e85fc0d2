/*
 * Builds the main window's contents into a given QMainWindow: named actions, a menu bar, a file
 * tool bar, a drawing tool bar, a tool column, rulers around the scroll area that holds the canvas
 * view, and a status bar. The constructor creates the actions in BuildMenu and keeps them in
 * m_actions by object name, because menu items and the buttons made later in BuildToolBars look
 * them up there. Each button or item either passes a Command or ToolChoice to one of the two
 * callbacks the constructor was given, or relays to an action and shares its caption and enabled
 * state. Later calls enable tools and repaint button glyphs from the drawing state.
 */
#include "app/window_layout.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/canvas_view.h"
#include "app/palettes/shape_sample.h"
#include "app/ruler.h"
#include "app/status_bar.h"
#include "app/tool_icons.h"
#include "core/palettes/palette_colors.h"

namespace morvelo::app {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Only the red, green and blue parts of the packed colour are read, so the QColor is always
// opaque.
QColor QtColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The quick colour buttons and the colour-table indexes they choose.
constexpr std::pair<const char*, int> kQuickColorButtons[] = {
    {"redButton", 16}, {"blueButton", 13}, {"greenButton", 11}, {"blackButton", 0}};

}  // namespace

WindowLayout::WindowLayout(QMainWindow* window, std::function<void(Command)> run_command,
                           std::function<void(ToolChoice)> choose_tool)
    : m_window(window),
      m_run_command(std::move(run_command)),
      m_choose_tool(std::move(choose_tool)) {
  // The central widget is parented to the window, so the window owns it. BuildMenu must run before
  // BuildToolBars: a button whose action is not yet in m_actions would get no action and no
  // command.
  auto* central = new QWidget(window);
  window->setCentralWidget(central);
  BuildMenu();
  BuildToolBars(central);
}

QAction* WindowLayout::MakeAction(const char* name, const char* caption,
                                  std::optional<Command> command) {
  // The window owns the action; m_actions holds a non-owning pointer keyed by object name. A
  // second action with the same name would replace the first in the hash, though both would stay
  // children of the window.
  auto* action = new QAction(Utf8(caption), m_window);
  action->setObjectName(name);
  m_actions.insert(name, action);
  // An action made without a command emits triggered but runs nothing here; the eraser and about
  // actions are made this way.
  if (command) {
    QObject::connect(action, &QAction::triggered, m_window,
                     [this, c = *command] { m_run_command(c); });
  }
  return action;
}

QAction* WindowLayout::Action(const QString& name) const {
  // The hash holds only actions made by MakeAction. Menu entries such as "quitItem" are found by a
  // recursive search of the window's children, and an unknown name yields null.
  if (QAction* action = m_actions.value(name)) return action;
  return m_window->findChild<QAction*>(name);
}

QToolButton* WindowLayout::Button(const QString& name) const {
  // findChild searches recursively, so a button in any panel is found; the result is null when no
  // button has that name.
  return m_window->findChild<QToolButton*>(name);
}

void WindowLayout::BuildMenu() {
  MakeAction("newWorkAction", "新建文件", Command::NewWork);
  MakeAction("openWorkAction", "打开", Command::OpenWork);
  MakeAction("saveWorkAction", "保存", Command::SaveWork);
  MakeAction("renameWorkAction", "原创名称", Command::RenameWork);
  MakeAction("publishWorkAction", "发布我的原创", Command::PublishWork);
  MakeAction("exportPictureAction", "导出图像", Command::ExportPicture);
  MakeAction("penSizeAction", "大小", Command::PenSizePopup);
  MakeAction("colorPopupAction", "更多", Command::ColorPopup);
  MakeAction("colorMixerAction", "调色板", Command::ColorMixer);
  // The eraser action only follows the canvas state; the eraser button does
  // the work.
  MakeAction("eraserAction", "橡皮擦", std::nullopt);
  MakeAction("aboutAction", "关于", std::nullopt);

  // A menu item bound to an action shows the action's caption unless it has
  // its own, and follows the action's enabled state; one without an action
  // runs its command.
  struct Item {
    const char* name;
    const char* caption;
    const char* action;
    std::optional<Command> command;
    bool visible = true;
  };
  // Each menu item is its own QAction rather than the bound action itself. This lets an item carry
  // its own caption, as the save-as item does over the save action, while still following the
  // action.
  auto add = [this](QMenu* menu, const Item& spec) {
    auto* entry = new QAction(m_window);
    entry->setObjectName(spec.name);
    QAction* action = spec.action ? m_actions.value(spec.action) : nullptr;
    // Caption precedence is the item's own caption, then the bound action's text, then an empty
    // string.
    entry->setText(spec.caption ? Utf8(spec.caption) : action ? action->text() : QString());
    if (action) {
      // The enabled state is copied once here and then kept in step through QAction::changed,
      // which fires on any change to the action. Because the entry is the connection context, the
      // connection ends when the entry is destroyed.
      entry->setEnabled(action->isEnabled());
      QObject::connect(action, &QAction::changed, entry,
                       [entry, action] { entry->setEnabled(action->isEnabled()); });
      // Triggering the entry triggers the bound action, so the command connected in MakeAction
      // runs once, from the action alone.
      QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
    } else if (spec.command) {
      QObject::connect(entry, &QAction::triggered, m_window,
                       [this, c = *spec.command] { m_run_command(c); });
    }
    entry->setVisible(spec.visible);
    menu->addAction(entry);
  };
  auto separator = [this](QMenu* menu, const char* name, bool visible = true) {
    QAction* entry = menu->addSeparator();
    // The separator action is reparented to the window, so the window owns it like the other
    // entries.
    entry->setParent(m_window);
    entry->setObjectName(name);
    entry->setVisible(visible);
  };

  QMenu* file = m_window->menuBar()->addMenu(Utf8("文件(&F)"));
  file->setObjectName("fileMenu");
  add(file, {"newWorkItem", nullptr, "newWorkAction", {}});
  add(file, {"saveAsItem", "另存为...", "saveWorkAction", {}});
  add(file, {"openWorkItem", nullptr, "openWorkAction", {}});
  // A hidden item is still created and named, so Action can find it by name.
  add(file, {"renameWorkItem", nullptr, "renameWorkAction", {}, false});
  separator(file, "fileSeparator1", false);
  add(file, {"sealsItem", "印章管理", nullptr, {}, false});
  separator(file, "fileSeparator2");
  add(file, {"exportPictureItem", nullptr, "exportPictureAction", {}});
  add(file, {"wallpaperItem", "设为墙纸", nullptr, Command::SetAsWallpaper, false});
  separator(file, "fileSeparator3");
  add(file, {"quitItem", "退出", nullptr, Command::Quit});

  QMenu* works = m_window->menuBar()->addMenu(Utf8("原创(&O)"));
  works->setObjectName("worksMenu");
  add(works, {"publishWorkItem", nullptr, "publishWorkAction", {}});
  separator(works, "worksSeparator");
  add(works, {"importCoursewareItem", "从Vornel课件导入", nullptr, Command::ImportCourseware});

  QMenu* help = m_window->menuBar()->addMenu(Utf8("帮助(&H)"));
  help->setObjectName("helpMenu");
  add(help, {"microblogItem", "新浪微博", nullptr, Command::OpenMicroblog});
  add(help, {"driverDownloadItem", "毛笔字书写驱动下载", nullptr, Command::DownloadDriver});
  add(help, {"tabletRegistryItem", "Windows7以上版本Vornel手绘板注册表初使化", nullptr,
             Command::DownloadTabletRegistry});
  separator(help, "helpSeparator");
  add(help, {"productSiteItem", "Vornel书法大师产品网站", nullptr, Command::OpenProductSite});
  add(help, {"aboutItem", "关于(Vornel书法大师)", nullptr, Command::ShowAbout});
}

// Creates one auto-raised, unfocusable button in the panel, wires it to an action, a command or a
// tool, and sets its icon from ToolIcon by the button's name.
QToolButton* WindowLayout::AddButton(QWidget* panel, const ButtonSpec& spec) {
  auto* button = new QToolButton(panel);
  button->setObjectName(spec.name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  QAction* action = spec.action ? m_actions.value(spec.action) : nullptr;
  if (action) {
    // With a default action, the button takes that action's text, enabled state and trigger. The
    // icon is set on the action, so the button shows it through the action.
    button->setDefaultAction(action);
    action->setIcon(ToolIcon(spec.name));
  } else {
    button->setIcon(ToolIcon(spec.name));
    if (spec.caption) button->setText(Utf8(spec.caption));
    // When a spec has both, the command wins over the tool. A spec with no action, command or tool
    // gives a button that does nothing when clicked.
    if (spec.command) {
      QObject::connect(button, &QToolButton::clicked, m_window,
                       [this, c = *spec.command] { m_run_command(c); });
    } else if (spec.tool) {
      QObject::connect(button, &QToolButton::clicked, m_window,
                       [this, t = *spec.tool] { m_choose_tool(t); });
    }
  }
  button->setIconSize(QSize(24, 24));
  // Text is shown beside the icon when the button has an action or its own caption. An action with
  // empty text still selects this style.
  const bool has_caption = action || spec.caption;
  button->setToolButtonStyle(has_caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  if (spec.hint) button->setToolTip(Utf8(spec.hint));
  // The file tool bar and the tool column have layouts, so their buttons are added to them. The
  // drawing tool bar has no layout, and its buttons are placed by hand in BuildToolBars.
  if (panel->layout()) panel->layout()->addWidget(button);
  return button;
}

void WindowLayout::BuildToolBars(QWidget* central) {
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_file_tool_bar = new QWidget(central);
  m_file_tool_bar->setObjectName("fileToolBar");
  m_file_tool_bar->setFixedHeight(31);
  auto* row1 = new QHBoxLayout(m_file_tool_bar);
  row1->setContentsMargins(4, 0, 4, 0);
  row1->setSpacing(2);
  const ButtonSpec file_buttons[] = {
      {"newWorkButton", nullptr, nullptr, "newWorkAction", {}, {}},
      {"openWorkButton", nullptr, nullptr, "openWorkAction", {}, {}},
      {"saveWorkButton", nullptr, nullptr, "saveWorkAction", {}, {}},
      {"renameWorkButton", nullptr, nullptr, "renameWorkAction", {}, {}},
      {"publishWorkButton", nullptr, nullptr, "publishWorkAction", {}, {}},
      {"worksCentreButton", "打开原创中心", nullptr, nullptr, Command::OpenWorksCentre, {}},
      {"microblogButton", "关注Vornel", nullptr, nullptr, Command::OpenMicroblog, {}},
  };
  for (const ButtonSpec& spec : file_buttons) AddButton(m_file_tool_bar, spec);
  // This runs after the loop because the lookup needs the button to exist already. It gives the
  // new-work button a caption of its own instead of the action's.
  Button("newWorkButton")->setText(Utf8("新建"));
  QToolButton* post = Button("publishWorkButton");
  QFont bold = post->font();
  bold.setBold(true);
  post->setFont(bold);
  // The stretch after the buttons keeps them packed at the left of the row.
  row1->addStretch(1);
  outer->addWidget(m_file_tool_bar);

  // The drawing tool bar: a row of buttons, and the shadow box below them at
  // (8, 35).
  m_drawing_tool_bar = new QWidget(central);
  m_drawing_tool_bar->setObjectName("drawingToolBar");
  m_drawing_tool_bar->setFixedHeight(55);
  const ButtonSpec drawing_buttons[] = {
      {"pointerTool", nullptr, "指针", nullptr, {}, ToolChoice::Pointer},
      {"mediumBrushTool", "毛笔(中)", "快捷键 M", nullptr, {}, ToolChoice::MediumBrush},
      {"smallBrushTool", "(小)", "快捷键 2", nullptr, {}, ToolChoice::SmallBrush},
      {"fountainPenTool", "钢笔", "快捷键 G", nullptr, {}, ToolChoice::FountainPen},
      {"pencilTool", "铅笔", "快捷键 Q", nullptr, {}, ToolChoice::Pencil},
      {"penSizeButton", nullptr, "快捷键数字 1 - 8", "penSizeAction", {}, {}},
      {"airbrushTool", "喷枪", nullptr, nullptr, {}, ToolChoice::Airbrush},
      {"redButton", nullptr, "红色", nullptr, Command::QuickRed, {}},
      {"blueButton", nullptr, "蓝色", nullptr, Command::QuickBlue, {}},
      {"greenButton", nullptr, "绿色", nullptr, Command::QuickGreen, {}},
      {"blackButton", nullptr, "黑色", nullptr, Command::QuickBlack, {}},
      {"colorPopupButton", nullptr, nullptr, "colorPopupAction", {}, {}},
      {"colorMixerButton", nullptr, nullptr, "colorMixerAction", {}, {}},
      {"eraserTool", nullptr, "快捷键 E", nullptr, {}, ToolChoice::Eraser},
      {"areaClearTool", "区域清除", "区域清除", nullptr, {}, ToolChoice::AreaClear},
      {"clearCanvasButton", "清屏", nullptr, nullptr, Command::ClearCanvas, {}},
      {"areaMoveTool", "区域移动", nullptr, nullptr, {}, ToolChoice::AreaMove},
  };
  // Drawing-bar buttons are placed by hand in one row: each sits at y 2 with height 31 and its
  // size-hint width, and the next starts 1 pixel after it. With widths 40 and 30, the buttons
  // start at x 4 and x 45, and the third starts at 76.
  int x = 4;
  for (const ButtonSpec& spec : drawing_buttons) {
    QToolButton* button = AddButton(m_drawing_tool_bar, spec);
    button->adjustSize();
    button->setGeometry(x, 2, button->sizeHint().width(), 31);
    x += button->width() + 1;
  }
  m_shadow = new QCheckBox(Utf8("毛笔字使用阴影"), m_drawing_tool_bar);
  m_shadow->setObjectName("brushShadowBox");
  m_shadow->setFocusPolicy(Qt::NoFocus);
  // The row of buttons ends at y 33, so the check box at y 35 sits below it inside the bar's fixed
  // height of 55.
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
      {"dashedLineTool", nullptr, "虚线", nullptr, {}, ToolChoice::DashedLine},
      {"straightLineTool", nullptr, "直线", nullptr, {}, ToolChoice::StraightLine},
      {"verticalLineTool", nullptr, "竖线", nullptr, {}, ToolChoice::VerticalLine},
      {"horizontalLineTool", nullptr, "横线", nullptr, {}, ToolChoice::HorizontalLine},
      {"fillStyleButton", nullptr, "填充样式", nullptr, Command::FillStyles, {}},
      {"colorFillTool", nullptr, "颜色填充", nullptr, {}, ToolChoice::ColorFill},
      {"rectangleTool", nullptr, "长方形", nullptr, {}, ToolChoice::Rectangle},
      {"circleTool", nullptr, "圆形", nullptr, {}, ToolChoice::Circle},
      {"shapeChooserButton", nullptr, "常用图形", nullptr, Command::ShapeChooser, {}},
      {"textTool", nullptr, "输入文字", nullptr, {}, ToolChoice::Text},
  };
  // The 32 x 32 buttons fill the 34-pixel column exactly, given its 1-pixel left and right
  // margins.
  for (const ButtonSpec& spec : tool_buttons) AddButton(m_tool_column, spec)->setFixedSize(32, 32);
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
  // The corner's 20 x 22 matches the left ruler's width of 20 and the top ruler's height of 22, so
  // the grid's first row and column line up with the scroll area.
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
  // With widgetResizable false, the canvas view keeps its own size and is scrolled rather than
  // stretched to fit the viewport.
  m_scroll_area->setWidgetResizable(false);
  m_scroll_area->setBackgroundRole(QPalette::Base);
  m_scroll_area->verticalScrollBar()->setSingleStep(8);
  m_scroll_area->horizontalScrollBar()->setSingleStep(8);
  // The view is created without a parent; setWidget makes the scroll area its owner.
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

void WindowLayout::EnableTools(bool enabled, bool real_canvas) {
  // Only direct button children of these two panels change, so the file tool bar's buttons are
  // never touched here. UpdateActions runs last, so buttons bound to the four canvas actions end
  // in the real_canvas state.
  for (QWidget* panel : {m_tool_column, m_drawing_tool_bar}) {
    for (QToolButton* button :
         panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      button->setEnabled(enabled);
    }
  }
  // These names must match the ones made in BuildMenu.
  m_actions["publishWorkAction"]->setEnabled(enabled);
  m_actions["saveWorkAction"]->setEnabled(enabled);
  UpdateActions(real_canvas);
}

void WindowLayout::UpdateActions(bool real_canvas) {
  for (const char* name :
       {"penSizeAction", "colorPopupAction", "eraserAction", "colorMixerAction"}) {
    // For each of the four actions, every tool button in the window is scanned. Only a button
    // whose default action is that action is set again.
    QAction* action = m_actions[name];
    action->setEnabled(real_canvas);
    // A button bound to an action follows the action, whatever EnableTools
    // set on it.
    for (QToolButton* button : m_window->findChildren<QToolButton*>()) {
      if (button->defaultAction() == action) button->setEnabled(real_canvas);
    }
  }
}

void WindowLayout::PaintGlyphs(ColorRef color, int pen_size) {
  PaintColor(color);
  PaintPenSize(pen_size);
  // Each quick colour button shows the colour-table entry at its fixed index, not the current
  // colour. A missing button is skipped.
  for (const auto& [name, index] : kQuickColorButtons) {
    if (QToolButton* button = Button(name))
      button->setIcon(ColorGlyph(QtColor(PaletteColor(index))));
  }
}

void WindowLayout::PaintColor(ColorRef color) {
  m_actions["colorPopupAction"]->setIcon(ColorGlyph(QtColor(color)));
}

void WindowLayout::PaintPenSize(int pen_size) {
  m_actions["penSizeAction"]->setIcon(SizeGlyph(pen_size));
}

void WindowLayout::PaintShapeSamples(int fill_style) {
  // The rectangle and circle buttons show their sample in the chosen fill
  // style, as the shapes they draw will be filled.
  Qt::BrushStyle brush = Qt::NoBrush;
  // When FillStyleToQt reports failure, the samples fall back to no fill, so an unknown style
  // gives outlined shapes.
  if (!FillStyleToQt(fill_style, brush)) brush = Qt::NoBrush;
  for (const auto& [name, circle] : {std::pair{"rectangleTool", false}, {"circleTool", true}}) {
    QToolButton* button = Button(QString::fromLatin1(name));
    if (!button) continue;
    QPixmap picture(48, 48);  // twice the density, crisp on a screen scaled by 2
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QBrush(Qt::black, brush));
    // Coordinates are in logical pixels of the 24 x 24 picture, which is 48 x 48 physical at ratio
    // 2 and matches the 24 x 24 icon size set on the buttons.
    const QRect frame(2, 4, 19, 15);
    if (circle) {
      // Antialiasing is turned on for the ellipse only; the rectangle's straight 1-pixel edges are
      // drawn without it.
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawEllipse(frame);
    } else {
      painter.drawRect(frame);
    }
    // The painter is ended before the pixmap goes into the icon, so painting is finished first.
    painter.end();
    button->setIcon(QIcon(picture));
  }
}

}  // namespace morvelo::app
