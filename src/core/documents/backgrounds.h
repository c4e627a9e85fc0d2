#pragma once

#include "core/documents/work_file_header.h"
#include "core/raster/bitmap32.h"
#include "core/system/types.h"

namespace morvelo {

// For i and j from 1 to `thickness`, a 1-pixel line in the bitmap's
// StrokeColor from from + (i, j) to to + (i, j), end point excluded, clipped
// to the bitmap. Thickness 1 is one line moved one pixel right and down; 2 a
// 2-pixel-wide line moved the same way.
void DrawOffsetSegment(Bitmap32& bitmap, Point from, Point to, int thickness);

// The calligraphy practice grid ("米字格") on the background layer's bitmap:
// the layer becomes opaque white seen at 80/255 (DrawMode::Blend, MasterAlpha 80),
// with `rows` x `columns` cells of `cell` pixels from (10, 10), each with its
// sides 2 pixels wide, both diagonals and both middle lines.
void DrawGridBackground(Bitmap32& layer, int rows, int columns, int cell, ColorRef color);

// Stele lines ("横竖碑") on the background layer's bitmap, which becomes fully
// transparent with a frame and, by `layout` (kStele*), vertical and/or
// horizontal lines every `spacing` pixels. `width` and `height` are the
// canvas size the lines are laid out for. A spacing below 1 draws the frame
// only (it would divide by zero).
void DrawSteleBackground(Bitmap32& layer, int layout, int width, ColorRef color, int spacing,
                         int height);

// The background that `header` names, drawn on the layer of a canvas just
// built for it: nothing for plain, the grid or the stele lines.
void DrawHeaderBackground(Bitmap32& layer, const WorkFileHeader& header);

}  // namespace morvelo
