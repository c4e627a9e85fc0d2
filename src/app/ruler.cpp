/*
 * Draws a pixel ruler into an off-screen RGB32 image and copies that image to the widget on each
 * paint. The hairline is drawn by inverting pixels of the image in place, so moving it means
 * inverting the old column back and then inverting the new one. Repaint rebuilds the image after a
 * resize and resets the hairline to -1, because the fresh picture carries no inverted column.
 * RulerCorner paints the joined white bands and "px" where the two rulers meet.
 */
#include "app/ruler.h"

#include <QPainter>
#include <QResizeEvent>

namespace morvelo::app {

namespace {

// The height of the text "0" in the ruler's font, which sets the band.
int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

}  // namespace

Ruler::Ruler(Direction direction, QWidget* parent) : QWidget(parent), m_direction(direction) {
  setObjectName(direction == Direction::Top ? "topRuler" : "leftRuler");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int Ruler::BandStart() const {
  const int t = TextHeight(font());
  // For example, with a font height of 12 a top ruler 30 high starts its band at row 30 - 12 - 7 =
  // 11, and BandEnd gives 30 - 9 = 21, so the band covers rows 11 to 20.
  return m_direction == Direction::Top ? height() - t - 7 : width() - t - 6;
}

int Ruler::BandEnd() const { return m_direction == Direction::Top ? height() - 9 : width() - 9; }

void Ruler::Repaint() {
  const QSize size = this->size();
  // An empty widget still gets a 1 x 1 image, so QPainter always has a valid image to draw on.
  m_picture = QImage(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
  const QPalette pal = palette();
  m_picture.fill(pal.color(QPalette::Button));

  QPainter p(&m_picture);
  p.setFont(font());
  const bool top = m_direction == Direction::Top;
  const int t = TextHeight(font());
  const int w = size.width();
  const int h = size.height();
  const int length = top ? w : h;
  const QColor band = Qt::white;  // the window colour
  const QColor ink = Qt::black;   // the window-text colour

  if (top) {
    p.fillRect(QRect(QPoint(1, BandStart()), QPoint(w - 2, BandEnd() - 1)), band);
  } else {
    p.fillRect(QRect(QPoint(BandStart(), 1), QPoint(BandEnd() - 1, h - 2)), band);
  }

  p.setPen(ink);
  for (int pos = 0; pos < length; pos += 10) {
    // Multiples of 50 get a 7-pixel tick and the others a 5-pixel one; for example, pos 40 gives 5
    // and pos 50 gives 7.
    const int tick = pos % 50 == 0 ? 7 : 5;
    if (top) {
      p.drawLine(pos, h - 1, pos, h - tick);
    } else {
      p.drawLine(w - 1, pos, w - tick, pos);
    }
  }

  const QFontMetrics metrics(font());
  const int mark_centre = (top ? h : w) - (t + 14) / 2;
  // Walks the ruler in steps of 5: k a multiple of 10 (pos 50, 100, ...) draws the number, k a
  // multiple of 5 only (pos 25, 75, ...) draws a 3-pixel mark at mark_centre, and other k draw
  // nothing.
  for (int k = 1; 5 * k < length; ++k) {
    const int pos = 5 * k;
    if (k % 10 == 0) {
      const QString number = QString::number(pos);
      const int text_width = metrics.horizontalAdvance(number);
      if (top) {
        p.drawText(QRect(pos - text_width / 2, h - t - 8, text_width, t), Qt::AlignCenter, number);
      } else {
        // Turned a quarter to the left, so it reads from bottom to top.
        p.save();
        // After the -90 degree turn the text's x axis runs upward, so starting at pos + text_width
        // / 2 centres the number on pos.
        p.translate(w - t - 7, pos + text_width / 2);
        p.rotate(-90);
        p.drawText(QRect(0, 0, text_width, t), Qt::AlignCenter, number);
        p.restore();
      }
    } else if (k % 5 == 0) {
      if (top) {
        p.drawLine(pos, mark_centre - 1, pos, mark_centre + 1);
      } else {
        p.drawLine(mark_centre - 1, pos, mark_centre + 1, pos);
      }
    }
  }
  p.end();
  // The new image holds no inverted column, so the hairline is only forgotten and not inverted
  // back.
  m_hair_line_pos = -1;
  update();
}

void Ruler::SetHairLinePos(int pos) {
  // Inverting the same column twice restores it, so a repeated pos would erase its own hairline;
  // hence the early return.
  if (pos == m_hair_line_pos) return;
  // The image must exist before inverting; on a null image InvertHairLine finds a zero limit and
  // would skip the line.
  if (m_picture.isNull()) Repaint();
  if (m_hair_line_pos != -1) InvertHairLine(m_hair_line_pos);
  m_hair_line_pos = pos;
  if (pos != -1) InvertHairLine(pos);
}

void Ruler::InvertHairLine(int pos) {
  // The line sits one pixel before pos; pos 0 gives -1, which is out of range, so nothing is
  // drawn, but pos 0 is still recorded.
  const int at = pos - 1;
  const bool top = m_direction == Direction::Top;
  const int limit = top ? m_picture.width() : m_picture.height();
  if (at < 0 || at >= limit) return;
  const int first = std::max(BandStart(), 0);
  const int last = std::min(BandEnd(), top ? m_picture.height() : m_picture.width());
  for (int i = first; i < last; ++i) {
    const int x = top ? at : i;
    const int y = top ? i : at;
    auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
    // Flips the RGB bits and keeps alpha opaque; white 0xFFFFFFFF becomes 0xFF000000, and a second
    // flip restores it.
    line[x] = 0xFF000000u | (~line[x] & 0x00FFFFFFu);
  }
  // Only the one-pixel column or row inside the band is scheduled for repainting.
  update(top ? QRect(at, first, 1, last - first) : QRect(first, at, last - first, 1));
}

void Ruler::paintEvent(QPaintEvent*) {
  // Catches a size change that reaches painting before the resize event has rebuilt the image.
  if (m_picture.size() != size()) Repaint();
  QPainter p(this);
  p.drawImage(0, 0, m_picture);
}

void Ruler::resizeEvent(QResizeEvent*) { Repaint(); }

RulerCorner::RulerCorner(QWidget* parent) : QWidget(parent) {
  setObjectName("rulerCorner");
  setToolTip(QStringLiteral("pixel"));
}

void RulerCorner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  const int t = TextHeight(font());
  p.fillRect(rect(), palette().color(QPalette::Button));
  // The top band piece runs right to the widget's edge and the left band piece runs down to it, so
  // both meet the rulers' bands beside them.
  const QRect first(QPoint(w - t - 6, h - t - 7), QPoint(w - 3, h - 10));
  p.fillRect(first, Qt::white);
  p.fillRect(QRect(QPoint(w - t - 6, h - t - 6), QPoint(w - 10, h - 3)), Qt::white);
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(QRect(first.left(), h - t - 7, first.width(), t), Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("px"));
}

}  // namespace morvelo::app
