#include "core/drawing/text_lines.h"

#include <algorithm>

#include "core/raster/bitmap32.h"

namespace morvelo {

bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' '; });
}

void DrawTextLines(Point at, const std::vector<std::string>& lines, Bitmap32& bitmap) {
  int y = at.Y;
  for (const std::string& line : lines) {
    bitmap.WriteText(at.X, y, line);
    y += bitmap.TextLineHeight(IsBlankText(line) ? std::string("a朱A") : line);
  }
}

ColorRef InverseColor(ColorRef color) {
  return RGBColor(255 - RedOf(color), 255 - GreenOf(color), 255 - BlueOf(color));
}

ColorRef TextInkColor(ColorRef font_color, ColorRef canvas_color_resolved) {
  if (font_color != InverseColor(canvas_color_resolved)) return font_color;
  // Adding one to a red of 255 would carry into green and turn red or white
  // ink nearly black; such ink steps down by one instead.
  return RedOf(font_color) == 255 ? font_color - 1 : font_color + 1;
}

}  // namespace morvelo
