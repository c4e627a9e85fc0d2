#pragma once

#include <cstdint>

#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// What the library-shape tool knows about the shape being placed.
struct LibraryShapeParams {
  uint8_t Kind = 0;         // ShapeKind, 0..68
  ColorRef PenColor = 0;    // CurrentColor
  ColorRef BrushColor = 0;  // CurrentColor
  int PenWidth = 1;         // PenSize
  uint8_t FillStyle = 0;    // the drawing state's FillStyle, 0..7
  bool Gradient = false;    // ShapeGradient
  ColorRef GradientColor = 0;
};

// Paints a library shape. The drawing engine calls it once per placement,
// at the release, with the normalised rectangle the user dragged; the
// renderer draws outline and fill (or gradient) straight into `target` over
// its content, as opaque pixels. A failure leaves `target` as it was.
class LibraryShapeRenderer {
 public:
  virtual ~LibraryShapeRenderer() = default;
  virtual Status RenderShape(Bitmap32& target, const Rect& bounds,
                             const LibraryShapeParams& params) = 0;
};

}  // namespace morvelo
