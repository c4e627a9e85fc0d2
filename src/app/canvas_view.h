#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

#include "core/drawing/input_point.h"
#include "core/system/types.h"

class QTabletEvent;
class QTouchEvent;

namespace morvelo {
class CanvasViewModel;
class ToolController;
}  // namespace morvelo

namespace morvelo::app {

// The selection box over the canvas view: a rectangle with a clear brush
// and a dash-dot-dot pen. It never takes the pointer.
class RubberBand : public QWidget {
  Q_OBJECT

 public:
  explicit RubberBand(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The canvas view: shows the core's view model (CanvasViewModel) at scale 1,
// one canvas pixel per device-independent pixel. It keeps one opaque image
// of the whole canvas; the core composes only the rectangles it reports as
// changed into that image, and Qt only blits it.
//
// Every mouse, pen and touch event is converted once into an InputPoint in
// canvas coordinates (CanvasPointAt) and handed to the tool controller
// through its one door, HandlePointer; the event is accepted when the
// controller took it. An unaccepted pen or touch event comes back from Qt as
// a mouse event of the same device, which the controller refuses again.
class CanvasView : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasView(QWidget* parent = nullptr);

  // Binds the view to `view` and `tools` (not owned; both must outlive the
  // binding). Null for both unbinds it.
  void SetView(CanvasViewModel* view, ToolController* tools);

  // Takes the core view's size and recomposes everything.
  void CanvasRebuilt();

  // Composes the rectangles the core marked since the last flush and
  // schedules their blit. Cheap when nothing changed.
  void Flush();

  // Shows the selection box at `rect`, or hides it when `rect` is empty.
  void ShowSelection(const Rect& rect);
  RubberBand* RubberBandWidget() const { return m_rubber_band; }

  // The cursor of the current tool; the frame's handles show their own.
  void SetToolCursor(const QCursor& cursor);

  // What the view shows now (for tests and the screenshot).
  const QImage& Picture() const { return m_picture; }

  // The canvas position under widget position `widget_point`, in canvas
  // pixels with their sub-pixel part: the one place where widget coordinates
  // become canvas coordinates.
  QPointF CanvasPointAt(QPointF widget_point) const;

  // Wheel over the canvas, with the raw vertical delta (> 0 away from the
  // user).
  std::function<void(int delta)> OnMouseWheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ComposeInto(const Rect& rect);
  void UpdateCursor();
  // Hands one converted input to the tools; shows what it drew.
  bool Deliver(PointerPhase phase, const InputPoint& point);
  void HandleMouse(PointerPhase phase, QMouseEvent* event);
  void HandleTouch(QTouchEvent* event);

  CanvasViewModel* m_view = nullptr;
  ToolController* m_tools = nullptr;
  QImage m_picture;
  QCursor m_tool_cursor;
  bool m_flush_posted = false;
  RubberBand* m_rubber_band;
};

}  // namespace morvelo::app
