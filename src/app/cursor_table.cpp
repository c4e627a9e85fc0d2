#include "app/cursor_table.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

#include "app/svg_pictures.h"

namespace morvelo::app {

namespace {

QHash<int, QCursor>& Table() {
  static QHash<int, QCursor> table;
  return table;
}

constexpr QSize kCursorSize(32, 32);

// The picture under resources/icons/cursors/ and the hot spot, in the
// picture's 32 x 32 units, of each cursor.
struct CursorPicture {
  int number;
  const char* picture;
  QPoint hot_spot;
};
constexpr CursorPicture kCursorPictures[] = {
    {kCursorEraser, "eraser", {2, 29}},        {kCursorPen, "pencil", {1, 30}},
    {kCursorBusy, "busy", {16, 16}},           {kCursorEraser20, "eraser_square", {16, 16}},
    {kCursorBrushPen, "brush_pen", {1, 30}},   {kCursorFountainPen, "fountain_pen", {1, 30}},
    {kCursorColorFill, "color_fill", {4, 30}},
};

}  // namespace

void RegisterCursors() {
  // Drawn at the density of the sharpest screen; Qt takes the hot spot in
  // device-independent pixels.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  auto& table = Table();
  for (const CursorPicture& cursor : kCursorPictures) {
    const QPixmap pixmap =
        RenderSvgPicture(QStringLiteral("icons/cursors/") + cursor.picture, kCursorSize, ratio);
    table.insert(cursor.number, QCursor(pixmap, cursor.hot_spot.x(), cursor.hot_spot.y()));
  }
}

QCursor CursorFromTable(int number) { return Table().value(number, QCursor(Qt::ArrowCursor)); }

bool IsCursorRegistered(int number) { return Table().contains(number); }

}  // namespace morvelo::app
