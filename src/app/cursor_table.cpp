#include "app/cursor_table.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morvelo::app {

namespace {

QHash<int, QCursor>& Table() {
  static QHash<int, QCursor> table;
  return table;
}

// Cursors are drawn on a 32 x 32 transparent pixmap with a white halo around
// dark strokes, so they stay visible on any ink.
QPixmap BlankCursorPixmap() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void StrokeWithHalo(QPainter& p, const QPainterPath& path, const QBrush& fill) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

// A slanted writing instrument whose tip is at the bottom-left corner (1, 30).
QCursor SlantedTool(const QBrush& body, const QBrush& tip, bool brush_tip) {
  QPixmap pixmap = BlankCursorPixmap();
  QPainter p(&pixmap);
  p.translate(1, 30);
  p.rotate(-45);
  QPainterPath shaft;
  shaft.addRect(10, -3.5, 26, 7);
  StrokeWithHalo(p, shaft, body);
  QPainterPath point;
  if (brush_tip) {
    point.moveTo(10, -3.5);
    point.cubicTo(5, -4, 2, -1, 0, 0);
    point.cubicTo(2, 1, 5, 4, 10, 3.5);
    point.closeSubpath();
  } else {
    point.moveTo(10, -3.5);
    point.lineTo(0, 0);
    point.lineTo(10, 3.5);
    point.closeSubpath();
  }
  StrokeWithHalo(p, point, tip);
  p.end();
  return QCursor(pixmap, 1, 30);
}

QCursor EraserCursor() {
  QPixmap pixmap = BlankCursorPixmap();
  QPainter p(&pixmap);
  p.translate(2, 29);
  p.rotate(-35);
  QPainterPath rubber;
  rubber.addRect(0, -6, 10, 12);
  StrokeWithHalo(p, rubber, QColor(240, 150, 160));
  QPainterPath sleeve;
  sleeve.addRect(10, -6, 16, 12);
  StrokeWithHalo(p, sleeve, QColor(90, 120, 200));
  p.end();
  return QCursor(pixmap, 2, 29);
}

QCursor Eraser20Cursor() {
  QPixmap pixmap = BlankCursorPixmap();
  QPainter p(&pixmap);
  QPainterPath square;
  square.addRect(6, 6, 20, 20);
  StrokeWithHalo(p, square, Qt::NoBrush);
  p.end();
  return QCursor(pixmap, 16, 16);
}

QCursor BusyCursor() {
  QPixmap pixmap = BlankCursorPixmap();
  QPainter p(&pixmap);
  QPainterPath glass;
  glass.moveTo(8, 3);
  glass.lineTo(24, 3);
  glass.lineTo(17, 16);
  glass.lineTo(24, 29);
  glass.lineTo(8, 29);
  glass.lineTo(15, 16);
  glass.closeSubpath();
  StrokeWithHalo(p, glass, QColor(250, 235, 180));
  QPainterPath sand;
  sand.moveTo(11, 28);
  sand.lineTo(21, 28);
  sand.lineTo(16, 22);
  sand.closeSubpath();
  p.fillPath(sand, QColor(200, 150, 40));
  p.end();
  return QCursor(pixmap, 16, 16);
}

QCursor ColorFillCursor() {
  QPixmap pixmap = BlankCursorPixmap();
  QPainter p(&pixmap);
  QPainterPath bucket;
  bucket.moveTo(10, 10);
  bucket.lineTo(24, 10);
  bucket.lineTo(22, 26);
  bucket.lineTo(12, 26);
  bucket.closeSubpath();
  p.save();
  p.translate(17, 18);
  p.rotate(30);
  p.translate(-17, -18);
  StrokeWithHalo(p, bucket, QColor(210, 210, 215));
  p.restore();
  QPainterPath drop;
  drop.moveTo(4, 20);
  drop.cubicTo(1, 25, 2, 30, 4, 30);
  drop.cubicTo(6, 30, 7, 25, 4, 20);
  StrokeWithHalo(p, drop, QColor(30, 80, 220));
  p.end();
  return QCursor(pixmap, 4, 30);
}

}  // namespace

void RegisterCursors() {
  auto& table = Table();
  table.insert(kCursorEraser, EraserCursor());
  table.insert(kCursorPen, SlantedTool(QColor(250, 200, 60), QColor(240, 220, 180), false));
  table.insert(kCursorBusy, BusyCursor());
  table.insert(kCursorEraser20, Eraser20Cursor());
  table.insert(kCursorBrushPen, SlantedTool(QColor(150, 90, 40), QColor(20, 20, 20), true));
  table.insert(kCursorFountainPen, SlantedTool(QColor(30, 30, 60), QColor(200, 170, 60), false));
  table.insert(kCursorColorFill, ColorFillCursor());
}

QCursor CursorFromTable(int number) { return Table().value(number, QCursor(Qt::ArrowCursor)); }

bool IsCursorRegistered(int number) { return Table().contains(number); }

}  // namespace morvelo::app
