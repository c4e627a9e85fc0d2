/*
 * Finds the nearest table colour by scanning all 40 entries and keeping the first minimum, since
 * only a strictly smaller distance replaces it.
 */
#include "core/palettes/nearest_palette_color.h"

#include "core/palettes/palette_colors.h"
#include "core/system/system_colors.h"

namespace morvelo {

uint8_t NearestPaletteIndex(ColorRef color) {
  const ColorRef c = ResolveColor(color);
  int best = 0;
  int64_t best_distance = INT64_MAX;
  for (int i = 0; i < int(PaletteColors.size()); ++i) {
    const ColorRef p = PaletteColors[size_t(i)];
    const int red_mean = (RedOf(c) + RedOf(p)) / 2;
    const int dr = RedOf(c) - RedOf(p), dg = GreenOf(c) - GreenOf(p), db = BlueOf(c) - BlueOf(p);
    // The weights are 256 times 2 + r/256, 4 and about 3 − r/256, with r the mean red, so the sum
    // stays in integers. Each term stays under 1279 · 255², well inside int64.
    const int64_t distance = int64_t(512 + red_mean) * dr * dr + int64_t(4 * 256) * dg * dg +
                             int64_t(767 - red_mean) * db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return uint8_t(best);
}

}  // namespace morvelo
