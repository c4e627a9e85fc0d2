#pragma once

// Helpers the tests of the real main window share: a window past its start
// screen, drags through the canvas view, dialogs answered from inside their
// modal loop, and looks at the drawing layer.

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/canvas_view.h"
#include "app/main_window.h"
#include "core/raster/bitmap32.h"

namespace morvelo::app::testing {

// A shown window whose start screen has been closed, with the blank canvas.
// Check QTest::currentTestFailed() after it.
inline void MakeReadyWindow(std::unique_ptr<MainWindow>& form) {
  form = std::make_unique<MainWindow>(QStringList());
  form->resize(1000, 700);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QTRY_VERIFY(form->StartScreenWindow() != nullptr);
  form->StartScreenWindow()->close();
  QVERIFY(form->Canvas().Width() > 100);
}

// A cheap fingerprint of the drawing layer, to see whether a tool changed it.
inline quint64 DrawingFingerprint(MainWindow& form) {
  quint64 sum = 1469598103934665603ull;
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  for (int y = 0; y < ink.Height(); ++y) {
    for (int x = 0; x < ink.Width(); ++x) sum = (sum ^ ink.PixelAt(x, y)) * 1099511628211ull;
  }
  return sum;
}

// A left-button mouse drag on the canvas view in 8 moves.
inline void Drag(MainWindow& form, QPoint from, QPoint to) {
  CanvasView* view = form.CanvasWidget();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 8; ++i) {
    const QPoint at = from + (to - from) * i / 8;
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  }
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
}

// One tablet event at widget position `at` of the canvas view; whether the
// view accepted it.
inline bool SendTablet(CanvasView* view, QEvent::Type type, QPointF at, double pressure,
                       Qt::MouseButtons buttons) {
  const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
  QTabletEvent event(type, device, at, view->mapToGlobal(at), pressure, 0, 0, 0, 0, 0,
                     Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                     buttons);
  QApplication::sendEvent(view, &event);
  return event.isAccepted();
}

// Rows of the drawing layer's column `x` with more than half opaque ink.
inline int InkHeight(MainWindow& form, int x) {
  int rows = 0;
  const Bitmap32& ink = form.Canvas().DrawingLayer().Bitmap();
  for (int y = 0; y < ink.Height(); ++y) {
    if ((ink.PixelAt(x, y) >> 24) > 128) ++rows;
  }
  return rows;
}

// Runs `answer` on the first visible top-level dialog of type T once the
// modal loop that is about to start is running.
template <typename T>
void AnswerDialog(std::function<void(T&)> answer) {
  QTimer::singleShot(0, [answer] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(window); dialog && dialog->isVisible()) {
        answer(*dialog);
        return;
      }
    }
    QFAIL("the dialog did not open");
  });
}

}  // namespace morvelo::app::testing
