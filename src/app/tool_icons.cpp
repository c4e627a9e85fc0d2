#include "app/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>

namespace morvelo::app {

namespace {

constexpr int kIconSize = 24;
const QColor kInk(40, 40, 48);
const QColor kAccent(40, 100, 190);

QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kIconSize * 2, kIconSize * 2);  // sharp on high-density screens
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  paint(p);
  p.end();
  return QIcon(pixmap);
}

// A writing instrument lying from the lower left to the upper right.
void SlantedInstrument(QPainter& p, const QColor& body, const QColor& tip, bool soft_tip,
                       double scale = 1.0) {
  p.save();
  p.translate(4, 20);
  p.rotate(-45);
  p.scale(scale, scale);
  p.setBrush(body);
  p.drawRect(QRectF(7, -2.5, 15, 5));
  QPainterPath point;
  if (soft_tip) {
    point.moveTo(7, -2.5);
    point.cubicTo(3, -3, 1, -0.5, 0, 0);
    point.cubicTo(1, 0.5, 3, 3, 7, 2.5);
  } else {
    point.moveTo(7, -2.5);
    point.lineTo(0, 0);
    point.lineTo(7, 2.5);
  }
  point.closeSubpath();
  p.setBrush(tip);
  p.drawPath(point);
  p.restore();
}

void Page(QPainter& p) {
  QPainterPath page;
  page.moveTo(5, 2);
  page.lineTo(15, 2);
  page.lineTo(19, 6);
  page.lineTo(19, 22);
  page.lineTo(5, 22);
  page.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.drawLine(QPointF(15, 2), QPointF(15, 6));
  p.drawLine(QPointF(15, 6), QPointF(19, 6));
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  QLineF shaft(to, from);
  QLineF a = shaft;
  a.setLength(4);
  a.setAngle(shaft.angle() + 35);
  QLineF b = shaft;
  b.setLength(4);
  b.setAngle(shaft.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

}  // namespace

QIcon ToolIcon(const QString& name) {
  if (name == "newWorkButton")
    return Draw([](QPainter& p) {
      Page(p);
      p.setPen(QPen(kAccent, 2));
      p.drawLine(QPointF(12, 10), QPointF(12, 18));
      p.drawLine(QPointF(8, 14), QPointF(16, 14));
    });
  if (name == "openWorkButton")
    return Draw([](QPainter& p) {
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(2, 6, 19, 14));
      p.setBrush(QColor(250, 220, 120));
      QPolygonF lid({QPointF(5, 10), QPointF(23, 10), QPointF(20, 20), QPointF(2, 20)});
      p.drawPolygon(lid);
    });
  if (name == "saveWorkButton")
    return Draw([](QPainter& p) {
      p.setBrush(kAccent);
      p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 3, 10, 6));
      p.drawRect(QRectF(6, 13, 12, 8));
    });
  if (name == "renameWorkButton")
    return Draw([](QPainter& p) {  // the work's name: a tag
      QPainterPath tag;
      tag.moveTo(3, 8);
      tag.lineTo(14, 8);
      tag.lineTo(21, 14);
      tag.lineTo(14, 20);
      tag.lineTo(3, 20);
      tag.closeSubpath();
      p.setBrush(QColor(250, 230, 170));
      p.drawPath(tag);
      p.drawEllipse(QPointF(15, 14), 1.5, 1.5);
      p.drawLine(QPointF(6, 12), QPointF(11, 12));
      p.drawLine(QPointF(6, 16), QPointF(11, 16));
    });
  if (name == "publishWorkButton")
    return Draw([](QPainter& p) {  // publish: an upload
      p.setBrush(QColor(220, 235, 250));
      p.drawRoundedRect(QRectF(3, 14, 18, 7), 2, 2);
      p.setPen(QPen(QColor(200, 60, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
      Arrow(p, QPointF(12, 17), QPointF(12, 3));
    });
  if (name == "worksCentreButton")
    return Draw([](QPainter& p) {  // works centre: a globe
      p.setBrush(QColor(210, 230, 250));
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 4, 9);
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
    });
  if (name == "microblogButton")
    return Draw([](QPainter& p) {  // follow: a heart
      QPainterPath heart;
      heart.moveTo(12, 20);
      heart.cubicTo(2, 13, 3, 4, 8, 4);
      heart.cubicTo(10, 4, 12, 6, 12, 8);
      heart.cubicTo(12, 6, 14, 4, 16, 4);
      heart.cubicTo(21, 4, 22, 13, 12, 20);
      p.setBrush(QColor(225, 60, 60));
      p.drawPath(heart);
    });
  if (name == "pointerTool")
    return Draw([](QPainter& p) {
      QPolygonF arrow({QPointF(7, 3), QPointF(7, 19), QPointF(11, 15), QPointF(14, 21),
                       QPointF(16, 20), QPointF(13, 14), QPointF(18, 14)});
      p.setBrush(Qt::white);
      p.drawPolygon(arrow);
    });
  if (name == "mediumBrushTool")
    return Draw([](QPainter& p) { SlantedInstrument(p, QColor(150, 95, 45), kInk, true); });
  if (name == "smallBrushTool")
    return Draw([](QPainter& p) { SlantedInstrument(p, QColor(150, 95, 45), kInk, true, 0.75); });
  if (name == "fountainPenTool")
    return Draw(
        [](QPainter& p) { SlantedInstrument(p, QColor(30, 30, 70), QColor(215, 180, 70), false); });
  if (name == "pencilTool")
    return Draw([](QPainter& p) {
      SlantedInstrument(p, QColor(250, 200, 60), QColor(240, 220, 180), false);
    });
  if (name == "airbrushTool")
    return Draw([](QPainter& p) {  // airbrush: a spray
      p.setBrush(QColor(180, 180, 190));
      p.drawRoundedRect(QRectF(11, 8, 10, 12), 2, 2);
      p.drawRect(QRectF(14, 4, 4, 4));
      p.setPen(Qt::NoPen);
      p.setBrush(kAccent);
      const QPointF dots[] = {{3, 6}, {6, 9}, {3, 12}, {7, 13}, {4, 16}, {8, 5}};
      for (const QPointF& d : dots) p.drawEllipse(d, 1, 1);
    });
  if (name == "eraserTool")
    return Draw([](QPainter& p) {
      p.translate(12, 12);
      p.rotate(-35);
      p.setBrush(QColor(240, 150, 160));
      p.drawRect(QRectF(-9, -5, 7, 10));
      p.setBrush(QColor(90, 120, 200));
      p.drawRect(QRectF(-2, -5, 11, 10));
    });
  if (name == "areaClearTool")
    return Draw([](QPainter& p) {  // area clear
      p.setPen(QPen(kInk, 1.2, Qt::DashLine));
      p.drawRect(QRectF(3, 3, 18, 18));
      p.setPen(QPen(QColor(200, 50, 50), 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 8), QPointF(16, 16));
      p.drawLine(QPointF(16, 8), QPointF(8, 16));
    });
  if (name == "clearCanvasButton")
    return Draw([](QPainter& p) {  // clear screen: a broom
      p.setBrush(QColor(230, 190, 100));
      QPolygonF bristles({QPointF(4, 21), QPointF(8, 13), QPointF(14, 16), QPointF(12, 22)});
      p.drawPolygon(bristles);
      p.setPen(QPen(QColor(150, 95, 45), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 14), QPointF(20, 2));
    });
  if (name == "areaMoveTool")
    return Draw([](QPainter& p) {  // area move
      p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
      Arrow(p, QPointF(12, 12), QPointF(12, 2));
      Arrow(p, QPointF(12, 12), QPointF(12, 22));
      Arrow(p, QPointF(12, 12), QPointF(2, 12));
      Arrow(p, QPointF(12, 12), QPointF(22, 12));
    });
  if (name == "colorMixerButton")
    return Draw([](QPainter& p) {  // colour mixer: a palette
      QPainterPath palette;
      palette.addEllipse(QRectF(2, 4, 20, 16));
      QPainterPath hole;
      hole.addEllipse(QPointF(15, 15), 2.2, 2.2);
      p.setBrush(QColor(240, 220, 180));
      p.drawPath(palette.subtracted(hole));
      const std::pair<QPointF, QColor> spots[] = {{{7, 10}, Qt::red},
                                                  {{12, 8}, QColor(30, 160, 60)},
                                                  {{17, 9}, Qt::blue},
                                                  {{7, 15}, QColor(240, 200, 0)}};
      p.setPen(Qt::NoPen);
      for (const auto& [at, color] : spots) {
        p.setBrush(color);
        p.drawEllipse(at, 2, 2);
      }
    });
  if (name == "dashedLineTool")
    return Draw([](QPainter& p) {
      p.setPen(QPen(kInk, 2, Qt::DashLine, Qt::FlatCap));
      p.drawLine(QPointF(3, 21), QPointF(21, 3));
    });
  if (name == "straightLineTool")
    return Draw([](QPainter& p) {
      p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3, 21), QPointF(21, 3));
    });
  if (name == "verticalLineTool")
    return Draw([](QPainter& p) {
      p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 3), QPointF(12, 21));
    });
  if (name == "horizontalLineTool")
    return Draw([](QPainter& p) {
      p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
    });
  if (name == "fillStyleButton")
    return Draw([](QPainter& p) {
      p.setBrush(QBrush(kAccent, Qt::BDiagPattern));
      p.drawRect(QRectF(3, 3, 18, 18));
    });
  if (name == "colorFillTool")
    return Draw([](QPainter& p) {  // colour fill: a bucket
      p.save();
      p.translate(12, 12);
      p.rotate(30);
      p.setBrush(QColor(210, 210, 215));
      p.drawPolygon(QPolygonF({QPointF(-6, -6), QPointF(6, -6), QPointF(5, 7), QPointF(-5, 7)}));
      p.restore();
      p.setBrush(kAccent);
      QPainterPath drop;
      drop.moveTo(4, 14);
      drop.cubicTo(1, 19, 2, 22, 4, 22);
      drop.cubicTo(6, 22, 7, 19, 4, 14);
      p.drawPath(drop);
    });
  if (name == "rectangleTool") return Draw([](QPainter& p) { p.drawRect(QRectF(3, 6, 18, 12)); });
  if (name == "circleTool") return Draw([](QPainter& p) { p.drawEllipse(QPointF(12, 12), 9, 9); });
  if (name == "shapeChooserButton")
    return Draw([](QPainter& p) {  // shape library: a star
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 4.0 : 10.0;
        const double a = (i * 36 - 90) * 3.14159265 / 180.0;
        star << QPointF(12 + r * std::cos(a), 13 + r * std::sin(a));
      }
      p.setBrush(QColor(250, 210, 70));
      p.drawPolygon(star);
    });
  if (name == "textTool")
    return Draw([](QPainter& p) {
      QFont font = p.font();
      font.setPixelSize(18);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
    });
  return QIcon();
}

QIcon ColorGlyph(const QColor& color) {
  return Draw([color](QPainter& p) {
    p.setBrush(color);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
  });
}

QIcon SizeGlyph(int pen_size) {
  return Draw([pen_size](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const double thickness = std::clamp(pen_size, 1, 8) * 1.5;
    p.drawRect(QRectF(3, 12 - thickness / 2, 18, thickness));
  });
}

}  // namespace morvelo::app
