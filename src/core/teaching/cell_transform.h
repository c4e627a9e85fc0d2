#pragma once

#include "core/raster/polygon_fill.h"
#include "core/teaching/stroke_outline.h"

namespace morvelo {

// Places the 1024 box of the stroke data onto a square cell of the canvas:
// the box's upper-left corner (0, 900) goes to the cell's top-left corner and
// its side of 1024 units onto the cell's side. Canvas coordinates are pixels,
// y downwards.
class CellTransform {
 public:
  // The box onto the cell (0, 0, 1024): one pixel per unit.
  CellTransform() = default;
  // `size` must be positive.
  CellTransform(double left, double top, double size)
      : m_left(left), m_top(top), m_size(size), m_scale(size / kBoxSize) {}

  double Left() const { return m_left; }
  double Top() const { return m_top; }
  double Size() const { return m_size; }
  double PixelsPerUnit() const { return m_scale; }

  FloatPoint ToCanvas(BoxPoint p) const {
    return FloatPoint{m_left + p.X * m_scale, m_top + (kBoxTop - p.Y) * m_scale};
  }
  BoxPoint ToBox(double x, double y) const {
    return BoxPoint{(x - m_left) / m_scale, kBoxTop - (y - m_top) / m_scale};
  }

  static constexpr double kBoxSize = 1024;
  static constexpr double kBoxTop = 900;  // y of the box's top edge

 private:
  double m_left = 0;
  double m_top = 0;
  double m_size = kBoxSize;
  double m_scale = 1;
};

}  // namespace morvelo
