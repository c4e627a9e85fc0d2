#pragma once

#include <array>

#include "core/system/types.h"

namespace morvelo {

// The fixed colour table the user picks from, indexed by the colour type
// (0..39). The popup shows it in 5 rows of 8, row by row. The black of the
// table is 0x000001, never 0: pure black is not a drawing colour. Index 39
// (white) is the fallback of every reader of the table.
inline constexpr std::array<ColorRef, 40> PaletteColors = {
    0x000001, 0x003092, 0x003030, 0x003000, 0x603000, 0x7F0000, 0x923030, 0x303030,  // row 1
    0x00007F, 0x0060FF, 0x007F7F, 0x007F00, 0x7F7F00, 0xFF0000, 0x926060, 0x7F7F7F,  // row 2
    0x0000FF, 0x0092FF, 0x00C892, 0x609730, 0xC8C830, 0xFF6030, 0x7F007F, 0x929292,  // row 3
    0xFF00FF, 0x00C8FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFC800, 0x603092, 0xBFBFBF,  // row 4
    0xC897FF, 0x92C8FF, 0x92FFFF, 0xC8FFC8, 0xFFFFC8, 0xFFC892, 0xFF97C8, 0xFFFFFF,  // row 5
};

// The colour type that reading code falls back to (white).
inline constexpr int kPaletteFallbackIndex = 39;
// The colour type of a first start: blue.
inline constexpr int kPaletteDefaultIndex = 13;

// The colour at `index`, or white for an index outside 0..39.
inline constexpr ColorRef PaletteColor(int index) {
  return index >= 0 && index < int(PaletteColors.size()) ? PaletteColors[index]
                                                         : PaletteColors[kPaletteFallbackIndex];
}

}  // namespace morvelo
