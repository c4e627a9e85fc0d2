#pragma once

#include <string_view>
#include <vector>

#include "core/raster/polygon_fill.h"
#include "core/teaching/cell_transform.h"

namespace morvelo {

// Where a model character comes from when the stroke data has no entry for
// it (or no data is installed): the outline of the character in the model
// font ("AR PL UKai"), without stroke order. The core only declares it; the
// app and the command-line tool implement it with the platform's font engine.
class GlyphOutlineSource {
 public:
  virtual ~GlyphOutlineSource() = default;

  // The outline of `character` (UTF-8, one character) fitted into the cell of
  // `cell` as the stroke data's characters are (the font's em square onto the
  // cell), as closed contours in canvas pixels filled under the non-zero
  // rule; empty when the font has no glyph for it.
  virtual std::vector<PolygonContour> Outline(std::string_view character,
                                              const CellTransform& cell) = 0;
};

}  // namespace morvelo
