#pragma once

#include <string>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// Draws `lines` (UTF-8) one under the other into `bitmap` with its TextFont,
// on a transparent background, the first with its top-left corner at `at`.
// Each line advances by its own TextLineHeight; a line that is empty or blank
// advances by the height of "a朱A", so empty lines keep their place. Nothing
// is clipped or wrapped beyond what the bitmap's edges cut off.
void DrawTextLines(Point at, const std::vector<std::string>& lines, Bitmap32& bitmap);

// Whether `text` holds nothing but blanks and control characters.
bool IsBlankText(const std::string& text);

// The inverse of a resolved colour: each of red, green and blue replaced by
// 255 minus its value.
ColorRef InverseColor(ColorRef color);

// The ink colour text is committed in. The default font colour of the panel
// is the inverse of the canvas colour; ink in exactly that colour is nudged
// up by one, so black text on white is stored as 0x000001, never as 0, which
// no tool draws with (ink with red 255 steps down by one instead of carrying).
ColorRef TextInkColor(ColorRef font_color, ColorRef canvas_color_resolved);

}  // namespace morvelo
