#include "core/documents/backgrounds.h"

namespace morvelo {

void DrawOffsetSegment(Bitmap32& bitmap, Point from, Point to, int thickness) {
  for (int i = 1; i <= thickness; ++i) {
    for (int j = 1; j <= thickness; ++j) {
      bitmap.PenMoveTo(from.X + i, from.Y + j);
      bitmap.PenLineTo(to.X + i, to.Y + j);
    }
  }
}

void DrawGridBackground(Bitmap32& layer, int rows, int columns, int cell, ColorRef color) {
  layer.SetStrokeColor(ToColor32(color));
  layer.FillAll(0xFFFFFFFFu);
  layer.SetOuterColor(layer.Empty() ? 0 : layer.PixelAt(0, 0));
  layer.SetDrawMode(DrawMode::Blend);
  layer.SetMasterAlpha(80);
  // Cells of no size draw nothing; skipping them keeps a hostile header from
  // asking for billions of empty steps.
  if (rows <= 0 || columns <= 0 || cell <= 0) return;
  layer.BeginChanges();
  const int half = cell / 2;
  int x = 10;
  int y = 10;
  const long long cells = (long long)rows * columns;
  for (long long k = 1; k <= cells; ++k) {
    DrawOffsetSegment(layer, {x, y}, {x + cell, y}, 2);
    DrawOffsetSegment(layer, {x, y}, {x, y + cell}, 2);
    DrawOffsetSegment(layer, {x, y + cell}, {x + cell, y + cell}, 2);
    DrawOffsetSegment(layer, {x + cell, y}, {x + cell, y + cell}, 2);
    layer.PlotLine(x, y, x + cell, y + cell, layer.StrokeColor());
    layer.PlotLine(x + cell, y, x, y + cell, layer.StrokeColor());
    layer.PlotLine(x + half, y, x + half, y + cell, layer.StrokeColor());
    layer.PlotLine(x, y + half, x + cell, y + half, layer.StrokeColor());
    x += cell;
    if (k % columns == 0) {
      x = 10;
      y += cell;
      if (y > layer.Height()) break;  // the rows below leave no trace
    }
  }
  layer.EndChanges();
}

void DrawSteleBackground(Bitmap32& layer, int layout, int width, ColorRef color, int spacing,
                         int height) {
  layer.SetStrokeColor(ToColor32(color));
  // The inverted colour has alpha 0: the layer is fully transparent.
  layer.FillAll(Color32(~uint32_t(color)) & 0x00FFFFFFu);
  layer.SetOuterColor(layer.Empty() ? 0 : layer.PixelAt(0, 0));
  layer.SetDrawMode(DrawMode::Blend);
  // A spacing below 1 (a damaged work) has no lines to space: the frame
  // alone, over the whole width and height.
  const bool frame_only = spacing < 1;
  if (frame_only) spacing = 1;
  layer.BeginChanges();
  const int right = 10 + (width - 20) - ((width - 20) % spacing);
  const int bottom = 10 + (height - 20) - ((height - 20) % spacing);
  DrawOffsetSegment(layer, {10, 10}, {right, 10}, 1);
  DrawOffsetSegment(layer, {10, 10}, {10, bottom}, 1);
  DrawOffsetSegment(layer, {right, 10}, {right, bottom}, 1);
  DrawOffsetSegment(layer, {10, bottom}, {right, bottom}, 1);
  // The loops run for as many steps as there are pixels, not lines; lines
  // beyond the bitmap leave no trace, so stop once they are all outside.
  if (!frame_only && (layout == kSteleVertical || layout == kSteleBoth)) {
    for (int k = 1; k <= right - 10; ++k) {
      const long long x = 10 + (long long)k * spacing;
      if (x + 1 >= layer.Width()) break;
      DrawOffsetSegment(layer, {int(x), 10}, {int(x), bottom}, 1);
    }
  }
  if (!frame_only && (layout == kSteleHorizontal || layout == kSteleBoth)) {
    for (int k = 1; k <= bottom - 10; ++k) {
      const long long y = 10 + (long long)k * spacing;
      if (y + 1 >= layer.Height()) break;
      DrawOffsetSegment(layer, {10, int(y)}, {right, int(y)}, 1);
    }
  }
  layer.EndChanges();
}

void DrawHeaderBackground(Bitmap32& layer, const WorkFileHeader& header) {
  if (header.BackgroundMode == kBackgroundGrid)
    DrawGridBackground(layer, header.GridRows, header.GridColumns, header.GridCellSize,
                       header.GridColor);
  else if (header.BackgroundMode == kBackgroundStele)
    DrawSteleBackground(layer, header.SteleLayout, header.CanvasWidth, header.SteleColor,
                        header.SteleSpacing, header.CanvasHeight);
}

}  // namespace morvelo
