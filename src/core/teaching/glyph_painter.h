#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/polygon_fill.h"
#include "core/system/types.h"
#include "core/teaching/cell_transform.h"
#include "core/teaching/character_strokes.h"

namespace morvelo {

// Which strokes of a character to paint: Count strokes from First, cut to
// the strokes the character has.
struct StrokeRange {
  size_t First = 0;
  size_t Count = std::numeric_limits<size_t>::max();

  static StrokeRange All() { return {}; }
  // Strokes 0 to `last`, as stroke-order playback shows them.
  static StrokeRange Through(size_t last) { return {0, last + 1}; }
  static StrokeRange Only(size_t stroke) { return {stroke, 1}; }
};

// Paints model characters into bitmaps with the anti-aliased polygon filler.
// Keeps its buffers between calls, so painting a sheet of characters
// allocates nothing after the first.
class GlyphPainter {
 public:
  // How far the flattened curves may stray from the true outline, in pixels.
  static constexpr double kFlatteningTolerance = 0.1;

  // Fills the outlines of the strokes `range` of `glyph`, placed by `cell`,
  // into `bitmap` in `color` at opacity `alpha` (0 to 255), each pixel's
  // coverage scaling the opacity, composited over the pixels alpha included
  // (on a transparent layer the model keeps its own opacity; on an opaque
  // picture it blends as ink does). The strokes are filled together under the non-zero rule, so
  // where strokes overlap the colour is laid once. Pixels outside the bitmap are skipped. Reports
  // the changed rectangle to the bitmap and returns it (empty when nothing was drawn).
  Rect Paint(Bitmap32& bitmap, const CharacterStrokes& glyph, StrokeRange range,
             const CellTransform& cell, ColorRef color, int alpha);

  // Fills `contours` (canvas pixels, non-zero rule) the same way: the
  // font-outline fallback.
  Rect Fill(Bitmap32& bitmap, std::span<const PolygonContour> contours, ColorRef color, int alpha);

 private:
  PolygonFiller m_filler;
  std::vector<PolygonContour> m_contours;
  std::vector<PolygonContour> m_shifted;  // contours in the mask's coordinates
  // Coverage of the fill being composited; all zeros between calls.
  std::vector<uint32_t> m_mask;
};

}  // namespace morvelo
