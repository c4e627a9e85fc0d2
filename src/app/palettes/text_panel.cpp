/*
 * Builds the text tool's floating panel and keeps its size and place in step with what is typed.
 * The memo's textChanged handler caps the text, then FitToText resizes the panel, and resizeEvent
 * lays the memo over the command bar for each new size. Mouse presses and moves on the bar or the
 * memo's viewport drag the whole panel through eventFilter. The bar buttons change the memo's font
 * or hand over to the Links callbacks; ShowAt, Lines, FontInfo and Clear are what the text tool
 * calls.
 */
#include "app/palettes/text_panel.h"

#include <QFontDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/palettes/palette_glyphs.h"

namespace morvelo::app {

namespace {

QPushButton* MakeBarButton(QWidget* bar, const char* name, const QString& caption, QRect geometry,
                           const char* hint = nullptr) {
  auto* button = new QPushButton(caption, bar);
  button->setObjectName(name);
  button->setFlat(true);
  button->setGeometry(geometry);
  // No focus on click, so pressing a bar button leaves keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  if (hint) button->setToolTip(QString::fromUtf8(hint));
  return button;
}

bool DefaultChooseFont(QFont& font, QWidget* parent) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, parent);
  // The font is changed only on confirmation; a cancelled dialog leaves it as passed in.
  if (ok) font = chosen;
  return ok;
}

}  // namespace

TextPanel::TextPanel(QWidget* canvas_view, Links links)
    : QFrame(canvas_view), m_links(std::move(links)) {
  setObjectName("textPanel");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName("editor");
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont memo_font(QStringLiteral("宋体"));
  // A pixel size: until ShowAt sets a point size, pointSize() is -1 and FontInfo reports 11.
  memo_font.setPixelSize(14);
  m_memo->setFont(memo_font);
  // Mouse events of a QPlainTextEdit arrive at its viewport, so the drag filter watches that and
  // not the memo itself.
  m_memo->viewport()->installEventFilter(this);
  m_bar = new QFrame(this);
  m_bar->setObjectName("commandBar");
  m_bar->setAutoFillBackground(true);
  m_bar->setCursor(Qt::PointingHandCursor);
  QPalette bar_palette = m_bar->palette();
  bar_palette.setColor(QPalette::Window, ToQColor(15395562));
  m_bar->setPalette(bar_palette);
  m_bar->installEventFilter(this);
  connect(
      MakeBarButton(m_bar, "fontButton", QStringLiteral("字体"), QRect(1, 1, 54, 24), "字体设置"),
      &QPushButton::clicked, this, &TextPanel::ChooseFont);
  connect(MakeBarButton(m_bar, "boldButton", QStringLiteral("B"), QRect(56, 1, 28, 24)),
          &QPushButton::clicked, this, &TextPanel::ToggleBold);
  connect(MakeBarButton(m_bar, "italicButton", QStringLiteral("I"), QRect(85, 1, 28, 24)),
          &QPushButton::clicked, this, &TextPanel::ToggleItalic);
  connect(MakeBarButton(m_bar, "underlineButton", QStringLiteral("U"), QRect(114, 1, 28, 24)),
          &QPushButton::clicked, this, &TextPanel::ToggleUnderline);
  connect(MakeBarButton(m_bar, "okButton", QStringLiteral("确定"), QRect(147, 1, 54, 24)),
          &QPushButton::clicked, this, &TextPanel::Confirm);
  connect(MakeBarButton(m_bar, "cancelButton", QStringLiteral("取消"), QRect(203, 1, 54, 24)),
          &QPushButton::clicked, this, &TextPanel::Cancel);
  connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
    // The memo holds at most 1024 characters.
    const QString text = m_memo->toPlainText();
    if (text.size() > 1024) {
      QTextCursor cursor = m_memo->textCursor();
      // Setting the cut text fires textChanged again; that nested call, now within the limit, runs
      // FitToText, so this one only puts the caret at the end.
      m_memo->setPlainText(text.left(1024));
      cursor.setPosition(1024);
      m_memo->setTextCursor(cursor);
      return;
    }
    FitToText();
  });
  // Starts hidden at the empty size until the text tool calls ShowAt.
  resize(kEmptyWidth, kEmptyHeight);
  hide();
}

QPushButton* TextPanel::Button(const char* name) const {
  return m_bar->findChild<QPushButton*>(QString::fromUtf8(name));
}

void TextPanel::SetMemoColors(ColorRef background, ColorRef text) {
  QPalette pal = m_memo->palette();
  pal.setColor(QPalette::Base, ToQColor(background));
  pal.setColor(QPalette::Text, ToQColor(text));
  m_memo->setPalette(pal);
}

void TextPanel::ShowAt(Point at, ColorRef background, ColorRef font_color, int point_size,
                       bool reset_size) {
  SetMemoColors(background, font_color);
  QFont font = m_memo->font();
  font.setPointSize(point_size);
  m_memo->setFont(font);
  move(at.X, at.Y);
  // Without reset_size the panel keeps the size it had, grown text included.
  if (reset_size) resize(kEmptyWidth, kEmptyHeight);
  show();
  raise();
  m_memo->setFocus();
}

std::vector<std::string> TextPanel::Lines() const {
  std::vector<std::string> lines;
  // An empty memo still yields one empty line; each line is converted to UTF-8.
  for (const QString& line : m_memo->toPlainText().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

TextPanelFont TextPanel::FontInfo() const {
  const QFont font = m_memo->font();
  TextPanelFont info;
  info.Name = font.family().toStdString();
  info.PointSize = font.pointSize() > 0 ? font.pointSize() : 11;
  info.Color = FromQColor(m_memo->palette().color(QPalette::Text));
  info.Bold = font.bold();
  info.Italic = font.italic();
  info.Underline = font.underline();
  return info;
}

void TextPanel::Clear() { m_memo->clear(); }

void TextPanel::FitToText() {
  const QFontMetrics metrics(m_memo->font());
  const int zhu_height = metrics.height();
  int extra = 2 * zhu_height;
  QString longest;
  // The longest line is chosen by its byte count in the local 8-bit encoding, not by pixel width;
  // on a tie the first one stays.
  qsizetype longest_bytes = -1;
  for (const QString& line : m_memo->toPlainText().split('\n')) {
    const qsizetype bytes = line.toLocal8Bit().size();
    if (bytes > longest_bytes) {
      longest_bytes = bytes;
      longest = line;
    }
    extra += metrics.height();
  }
  const int width = std::max(kMinTextWidth, metrics.horizontalAdvance(longest) + 2 * zhu_height);
  // Two line heights of margin plus one per line: with 16-pixel lines and three lines the height
  // is 27 + 32 + 48 = 107, and a 150-pixel longest line gives max(288, 182) = 288.
  resize(width, kBarHeight + extra);
}

void TextPanel::ChooseFont() {
  QFont font = m_memo->font();
  const bool confirmed =
      m_links.choose_font ? m_links.choose_font(font, window()) : DefaultChooseFont(font, window());
  if (!confirmed) return;
  m_memo->setFont(font);
  FitToText();
}

void TextPanel::ToggleBold() {
  QFont font = m_memo->font();
  font.setBold(!font.bold());
  m_memo->setFont(font);
}

void TextPanel::ToggleItalic() {
  QFont font = m_memo->font();
  font.setItalic(!font.italic());
  m_memo->setFont(font);
}

void TextPanel::ToggleUnderline() {
  QFont font = m_memo->font();
  font.setUnderline(!font.underline());
  m_memo->setFont(font);
}

void TextPanel::Confirm() {
  if (m_links.confirm) m_links.confirm();
}

void TextPanel::Cancel() {
  // The text stays in the memo for the next time the panel opens.
  hide();
  // The panel is hidden before the tools hear of the cancel.
  if (m_links.cancel) m_links.cancel();
}

bool TextPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_bar && watched != m_memo->viewport()) return QFrame::eventFilter(watched, event);
  // Only mouse events are QMouseEvents: cast after the type is known.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset from the panel's corner to the press: panel at (100, 50), press at global
        // (700, 400) gives (600, 350); a move to (710, 405) then places the panel at (110, 55).
        m_drag_offset = mouse->globalPosition().toPoint() - pos();
      }
      break;
    }
    case QEvent::MouseMove:
      if (m_dragging)
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_drag_offset);
      break;
    case QEvent::MouseButtonRelease:
      m_dragging = false;
      break;
    default:
      break;
  }
  // Events are passed on, so a press in the memo still places the caret as well as starting a
  // drag.
  return QFrame::eventFilter(watched, event);
}

void TextPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // One-pixel border: at height 107 the memo is 78 high and the 27-high bar starts at y 79.
  m_memo->setGeometry(1, 1, width() - 2, height() - kBarHeight - 2);
  m_bar->setGeometry(1, height() - kBarHeight - 1, width() - 2, kBarHeight);
}

}  // namespace morvelo::app
