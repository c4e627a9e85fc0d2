#pragma once

#include <QImage>
#include <QWidget>

namespace morvelo::app {

// A pixel ruler beside the canvas area: ticks every 10 pixels from the canvas
// area's edge, numbers every 50, and a hairline that follows the pointer.
class Ruler : public QWidget {
  Q_OBJECT

 public:
  enum class Direction { Top, Left };

  Ruler(Direction direction, QWidget* parent = nullptr);

  // Moves the hairline to position `pos` (drawn at pos - 1, by inverting the
  // scale band there); -1 hides it. The same value again changes nothing.
  void SetHairLinePos(int pos);
  int HairLinePos() const { return m_hair_line_pos; }

  // Redraws the whole ruler, which forgets the hairline.
  void Repaint();

  // The band rows (top ruler) or columns (left ruler), [first, last).
  int BandStart() const;
  int BandEnd() const;

  // What the ruler shows now, for tests.
  const QImage& Picture() const { return m_picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void InvertHairLine(int pos);

  Direction m_direction;
  QImage m_picture;
  int m_hair_line_pos = -1;
};

// The piece where the two rulers meet: the joined bands and "px".
class RulerCorner : public QWidget {
  Q_OBJECT

 public:
  explicit RulerCorner(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvelo::app
