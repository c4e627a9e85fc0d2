#include "app/canvas_view.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>

#include "core/canvas/canvas_view_model.h"
#include "core/drawing/tool_controller.h"

namespace morvelo::app {

namespace {

uint8_t ButtonBits(Qt::MouseButtons buttons) {
  uint8_t bits = 0;
  if (buttons & Qt::LeftButton) bits |= kButtonLeft;
  if (buttons & Qt::RightButton) bits |= kButtonRight;
  if (buttons & Qt::MiddleButton) bits |= kButtonMiddle;
  return bits;
}

// The kind of device behind an event. A mouse event a stylus or a touch
// screen caused (Qt makes one from a pen or touch event nobody took) keeps
// its device's source, so that it cannot slip into another source's stroke.
PointerSource SourceOf(const QInputDevice* device) {
  if (device == nullptr) return PointerSource::Mouse;
  switch (device->type()) {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
      return PointerSource::Pen;
    case QInputDevice::DeviceType::TouchScreen:
      return PointerSource::Touch;
    default:
      return PointerSource::Mouse;
  }
}

bool ReportsPressure(const QInputDevice* device) {
  return device != nullptr && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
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
  setAttribute(Qt::WA_AcceptTouchEvents);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // A starting size, until a canvas replaces it. Only the 1 x 1 placeholder
  // canvas is narrower than 2 pixels.
  setFixedSize(320, 240);
}

void CanvasView::SetView(CanvasViewModel* view, ToolController* tools) {
  if (m_view) m_view->SetInvalidateHandler({});
  m_view = view;
  m_tools = tools;
  if (!m_view) return;
  // The first change after a flush schedules the next one; every input
  // event also flushes at its end, so ink shows at once.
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
  const Rect r = IntersectRects(rect, Rect{0, 0, m_picture.width(), m_picture.height()});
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

// --- Pointer input -------------------------------------------------------------

QPointF CanvasView::CanvasPointAt(QPointF widget_point) const {
  // The canvas is shown at scale 1 from the widget's top-left corner, which
  // the scroll area moves: widget pixels are canvas pixels.
  return widget_point;
}

bool CanvasView::Deliver(PointerPhase phase, const InputPoint& point) {
  if (!m_tools) return false;
  const bool taken = m_tools->HandlePointer(phase, point);
  Flush();
  UpdateCursor();
  return taken;
}

void CanvasView::HandleMouse(PointerPhase phase, QMouseEvent* event) {
  InputPoint point;
  const QPointF at = CanvasPointAt(event->position());
  point.X = at.x();
  point.Y = at.y();
  point.TimeMs = double(event->timestamp());
  point.Source = SourceOf(event->device());
  point.Buttons = ButtonBits(event->buttons());
  event->setAccepted(Deliver(phase, point));
}

void CanvasView::mousePressEvent(QMouseEvent* event) { HandleMouse(PointerPhase::Press, event); }

void CanvasView::mouseMoveEvent(QMouseEvent* event) { HandleMouse(PointerPhase::Move, event); }

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
  HandleMouse(PointerPhase::Release, event);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is also the second press of the pair.
  HandleMouse(PointerPhase::Press, event);
  if (m_tools) m_tools->HandleDoubleClick();
  Flush();
}

void CanvasView::tabletEvent(QTabletEvent* event) {
  PointerPhase phase = PointerPhase::Move;
  if (event->type() == QEvent::TabletPress) phase = PointerPhase::Press;
  if (event->type() == QEvent::TabletRelease) phase = PointerPhase::Release;
  InputPoint point;
  const QPointF at = CanvasPointAt(event->position());
  point.X = at.x();
  point.Y = at.y();
  point.Pressure = float(std::clamp(event->pressure(), 0.0, 1.0));
  point.TiltX = float(event->xTilt());
  point.TiltY = float(event->yTilt());
  point.TimeMs = double(event->timestamp());
  point.Source = PointerSource::Pen;
  // Qt reports the tip touching as the left button; the press that brings
  // it down may not list it among the buttons held yet, and the release
  // that lifts it may still.
  Qt::MouseButtons buttons = event->buttons();
  if (phase == PointerPhase::Press) buttons |= event->button();
  if (phase == PointerPhase::Release) buttons &= ~Qt::MouseButtons(event->button());
  point.Buttons = ButtonBits(buttons);
  event->setAccepted(Deliver(phase, point));
}

void CanvasView::HandleTouch(QTouchEvent* event) {
  if (event->points().isEmpty()) return;
  // One finger draws: the first point of the touch.
  const QEventPoint& touch = event->points().first();
  PointerPhase phase = PointerPhase::Move;
  uint8_t buttons = kButtonLeft;
  if (event->type() == QEvent::TouchBegin) phase = PointerPhase::Press;
  if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
    phase = PointerPhase::Release;
    buttons = 0;
  }
  InputPoint point;
  const QPointF at = CanvasPointAt(touch.position());
  point.X = at.x();
  point.Y = at.y();
  if (ReportsPressure(event->device()))
    point.Pressure = float(std::clamp(touch.pressure(), 0.0, 1.0));
  point.TimeMs = double(event->timestamp());
  point.Source = PointerSource::Touch;
  point.Buttons = buttons;
  event->setAccepted(Deliver(phase, point));
}

bool CanvasView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      HandleTouch(static_cast<QTouchEvent*>(event));
      return true;
    default:
      return QWidget::event(event);
  }
}

void CanvasView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (OnMouseWheel && delta != 0) OnMouseWheel(delta);
  // Accepted so that the scroll area adds no scroll of its own.
  event->accept();
}

}  // namespace morvelo::app
