#include "app/canvas_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>

#include "core/raster/layer_stack.h"

namespace morvelo::app {

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

ShiftState ShiftOf(const QMouseEvent& event) {
  ShiftState shift = 0;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) shift |= kShiftKey;
  if (mods & Qt::AltModifier) shift |= kAltKey;
  if (mods & Qt::ControlModifier) shift |= kCtrlKey;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift |= kLeftButtonHeld;
  if (buttons & Qt::RightButton) shift |= kRightButtonHeld;
  if (buttons & Qt::MiddleButton) shift |= kMiddleButtonHeld;
  return shift;
}

}  // namespace

RubberBand::RubberBand(QWidget* parent) : QWidget(parent) {
  setObjectName("rubberBand");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void RubberBand::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1, Qt::DashDotDotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

CanvasView::CanvasView(QWidget* parent) : QWidget(parent), m_rubber_band(new RubberBand(this)) {
  setObjectName("canvasView");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TabletTracking);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // A starting size, until a canvas replaces it. Only the 1 x 1 placeholder
  // canvas is narrower than 2 pixels.
  setFixedSize(320, 240);
}

void CanvasView::SetView(CanvasViewModel* view) {
  m_view = view;
  // The first change after a flush schedules the next one; the window also
  // flushes at the end of every input event so ink shows at once.
  m_view->SetInvalidateHandler([this] {
    if (m_flush_posted) return;
    m_flush_posted = true;
    QTimer::singleShot(0, this, [this] {
      m_flush_posted = false;
      Flush();
    });
  });
}

void CanvasView::CanvasRebuilt() {
  const int w = std::max(m_view->Width(), 1);
  const int h = std::max(m_view->Height(), 1);
  if (m_picture.width() != w || m_picture.height() != h) {
    m_picture = QImage(w, h, QImage::Format_RGB32);
  }
  setFixedSize(w, h);
  ShowSelection(Rect{});
  m_view->TakeDirtyRects();
  ComposeInto(Rect{0, 0, w, h});
}

void CanvasView::ComposeInto(const Rect& rect) {
  const Rect r{std::max(rect.Left, 0), std::max(rect.Top, 0),
               std::min(rect.Right, m_picture.width()), std::min(rect.Bottom, m_picture.height())};
  if (r.IsEmpty()) return;
  // The image was made for this canvas: its rows are whole pixels apart and
  // its pixels have the core's layout (0xAARRGGBB), opaque after composing.
  const int stride = int(m_picture.bytesPerLine() / 4);
  auto* first = reinterpret_cast<Color32*>(m_picture.bits()) + ptrdiff_t(r.Top) * stride + r.Left;
  m_view->ComposeRect(r, first, stride);
  update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void CanvasView::Flush() {
  if (!m_view || m_picture.isNull()) return;
  for (const Rect& rect : m_view->TakeDirtyRects()) ComposeInto(rect);
}

void CanvasView::ShowSelection(const Rect& rect) {
  if (rect.IsEmpty()) {
    m_rubber_band->hide();
    m_rubber_band->setGeometry(0, 0, 0, 0);
    return;
  }
  m_rubber_band->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  m_rubber_band->show();
  m_rubber_band->raise();
}

void CanvasView::SetToolCursor(const QCursor& cursor) {
  m_tool_cursor = cursor;
  UpdateCursor();
}

void CanvasView::UpdateCursor() {
  const CursorId layer_cursor = m_view ? m_view->CurrentCursor() : kCursorDefault;
  switch (layer_cursor) {
    case kCursorSizeAll:
      setCursor(Qt::SizeAllCursor);
      break;
    case kCursorSizeNS:
      setCursor(Qt::SizeVerCursor);
      break;
    case kCursorSizeWE:
      setCursor(Qt::SizeHorCursor);
      break;
    case kCursorSizeNWSE:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case kCursorSizeNESW:
      setCursor(Qt::SizeBDiagCursor);
      break;
    default:
      setCursor(m_tool_cursor);
      break;
  }
}

void CanvasView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (m_picture.isNull()) {
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    return;
  }
  const QRect r = event->rect();
  p.drawImage(r.topLeft(), m_picture, r);
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
  if (!m_view) return;
  const QPoint at = event->position().toPoint();
  m_view->MouseDown(ButtonOf(event->button()), ShiftOf(*event), at.x(), at.y());
  Flush();
  UpdateCursor();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_view) return;
  const QPoint at = event->position().toPoint();
  m_view->MouseMove(ShiftOf(*event), at.x(), at.y());
  Flush();
  UpdateCursor();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_view) return;
  const QPoint at = event->position().toPoint();
  m_view->MouseUp(ButtonOf(event->button()), ShiftOf(*event), at.x(), at.y());
  Flush();
  UpdateCursor();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is also the second press of the pair.
  mousePressEvent(event);
  if (OnDoubleClick) OnDoubleClick();
  Flush();
}

void CanvasView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (OnMouseWheel && delta != 0) OnMouseWheel(delta > 0 ? 1 : -1, delta);
  // The window's wheel handler runs from OnMouseWheel as well; accepting here
  // keeps the scroll area from adding a scroll of its own.
  event->accept();
}

void CanvasView::tabletEvent(QTabletEvent* event) {
  if (OnTablet) {
    OnTablet(event);
    Flush();
  } else {
    event->ignore();
  }
}

}  // namespace morvelo::app
