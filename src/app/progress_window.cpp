/*
 * Shows one shared busy window with a message and sets the busy cursor while work runs. Instance
 * holds it through a QPointer, so once the window is deleted the next SetProgressWindow call
 * builds a fresh one. A non-close call sets the text, shows the window, lets events run so it
 * paints, and pushes the busy cursor. The Close call unwinds every pushed cursor, puts back the
 * override cursor saved when the window was built, and hides it. A click on the window only hides
 * it.
 */
#include "app/progress_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "app/cursor_table.h"
#include "app/svg_pictures.h"

namespace morvelo::app {

namespace {

QPointer<ProgressWindow>& Instance() {
  // A QPointer turns null when the window is deleted, which is how a missing window is detected.
  static QPointer<ProgressWindow> form;
  return form;
}

// The wait picture: a ring of dots fading round, 50 x 50.
QLabel* WaitPicture(QWidget* parent) {
  const QPixmap pixmap =
      RenderSvgPicture(QStringLiteral("icons/wait"), QSize(50, 50), parent->devicePixelRatio());
  auto* label = new QLabel(parent);
  label->setPixmap(pixmap);
  label->setGeometry(2, 2, 50, 50);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

ProgressWindow::ProgressWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_panel(new QFrame(this)),
      m_label1(nullptr),
      m_label2(nullptr) {
  setObjectName("progressWindow");
  setFixedSize(343, 57);
  m_panel->setObjectName("Panel2");
  m_panel->setGeometry(0, 0, 343, 57);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_panel->setLineWidth(2);
  m_panel->setAutoFillBackground(true);
  QPalette pal = m_panel->palette();
  pal.setColor(QPalette::Window, QColor(253, 253, 253));
  m_panel->setPalette(pal);
  // Presses on the panel are caught in eventFilter, since the panel covers the whole window.
  m_panel->installEventFilter(this);
  WaitPicture(m_panel);

  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(17);
  font.setBold(true);
  font.setItalic(true);
  // The grey copy sits one pixel higher and below the black text, so the
  // message has a light shadow above it. Long texts are cut at the edge.
  m_label2 = new QLabel(m_panel);
  m_label2->setObjectName("textShadow");
  m_label2->setFont(font);
  m_label2->setStyleSheet(QStringLiteral("color: rgb(205,205,205); background: transparent;"));
  m_label1 = new QLabel(m_panel);
  m_label1->setObjectName("text");
  m_label1->setFont(font);
  m_label1->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  m_label1->installEventFilter(this);
  SetText(QString::fromUtf8("正在缓冲，请稍后..."));

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window on the primary screen when there is one.
    move(screen->geometry().center() - rect().center());
  }
  if (const QCursor* cursor = QApplication::overrideCursor()) {
    // The override cursor in force now is what Close restores later.
    m_saved_cursor = *cursor;
    m_had_saved_cursor = true;
  }
}

void ProgressWindow::SetText(const QString& text) {
  m_label1->setText(text);
  m_label2->setText(m_label1->text());
  for (QLabel* label : {m_label1, m_label2}) label->adjustSize();
  // The shadow sits at y 18, one pixel above the text at y 19, and was created first so it lies
  // beneath.
  m_label1->move(61, 19);
  m_label2->move(61, 18);
}

QString ProgressWindow::Text() const { return m_label1->text(); }
QString ProgressWindow::ShadowText() const { return m_label2->text(); }

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_panel || watched == m_label1) && event->type() == QEvent::MouseButtonPress) {
    // Hides only; the busy cursor stays until the caller's ProgressWindowMode::Close.
    hide();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ProgressWindow::mousePressEvent(QMouseEvent*) { hide(); }

ProgressWindow* ProgressWindowOrNull() { return Instance().data(); }

void SetProgressWindow(ProgressWindowMode mode, const QString& text) {
  // Created on demand, even for Close, which then just hides it.
  if (!Instance()) Instance() = new ProgressWindow();
  ProgressWindow* form = Instance();
  if (mode == ProgressWindowMode::Close) {
    // The screen cursor goes back to the one in force at creation.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (form->HadSavedCursor()) QApplication::setOverrideCursor(form->SavedCursor());
    form->hide();
    return;
  }
  form->SetText(text);
  form->show();
  form->raise();
  // Lets the window paint before the caller goes on with its work.
  QApplication::processEvents();
  if (!IsCursorRegistered(kCursorBusy)) RegisterCursors();
  QApplication::setOverrideCursor(CursorFromTable(kCursorBusy));
}

}  // namespace morvelo::app
