#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "core/system/types.h"

class QTabletEvent;

namespace morvelo {
class CanvasViewModel;
}

namespace morvelo::app {

// The selection frame over the canvas view: a rectangle with a clear brush
// and a dash-dot-dot pen. It never takes the mouse.
class RubberBand : public QWidget {
  Q_OBJECT

 public:
  explicit RubberBand(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The canvas view: shows the core's view model (CanvasViewModel) at scale 1, one
// canvas pixel per device-independent pixel. It keeps one opaque image of the
// whole canvas; the core composes only the rectangles it reports as changed
// into that image, and Qt only blits it. Pointer events go to the core view in
// canvas pixels, which routes them to its layers (the frame of an area move)
// and then to the main window's handlers.
class CanvasView : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasView(QWidget* parent = nullptr);

  // Binds the view to `view` (not owned; must outlive this widget).
  void SetView(CanvasViewModel* view);

  // Takes the core view's size and recomposes everything.
  void CanvasRebuilt();

  // Composes the rectangles the core marked since the last flush and
  // schedules their blit. Cheap when nothing changed.
  void Flush();

  // Shows the frame at `rect`, or hides it when `rect` is empty.
  void ShowSelection(const Rect& rect);
  RubberBand* RubberBandWidget() const { return m_rubber_band; }

  // The cursor of the current tool; the frame's handles show their own.
  void SetToolCursor(const QCursor& cursor);

  // What the view shows now (for tests and the screenshot).
  const QImage& Picture() const { return m_picture; }

  // Wheel over the canvas: `steps_up` > 0 for wheel up, with the raw delta.
  std::function<void(int steps_up, int delta)> OnMouseWheel;
  std::function<void()> OnDoubleClick;
  // Tablet events; the handler accepts or ignores them.
  std::function<void(QTabletEvent*)> OnTablet;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;

 private:
  void ComposeInto(const Rect& rect);
  void UpdateCursor();

  CanvasViewModel* m_view = nullptr;
  QImage m_picture;
  QCursor m_tool_cursor;
  bool m_flush_posted = false;
  RubberBand* m_rubber_band;
};

}  // namespace morvelo::app
