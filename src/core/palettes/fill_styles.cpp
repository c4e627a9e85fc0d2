/*
 * Maps fill styles 0..7 to brush styles through a table indexed by the number. The style is
 * applied to a brush only when the number is in range, so out-of-range settings change nothing.
 */
#include "core/palettes/fill_styles.h"

namespace morvelo {

std::optional<BrushStyle> FillStyleBrush(int fill_style) {
  static constexpr BrushStyle kStyles[kFillStyleCount] = {
      BrushStyle::Clear,      BrushStyle::Solid,         BrushStyle::BackwardDiagonal,
      BrushStyle::Cross,      BrushStyle::DiagonalCross, BrushStyle::ForwardDiagonal,
      BrushStyle::Horizontal, BrushStyle::Vertical,
  };
  if (fill_style < 0 || fill_style >= kFillStyleCount) return std::nullopt;
  return kStyles[fill_style];
}

void ApplyFillStyle(Brush& brush, int fill_style) {
  if (auto style = FillStyleBrush(fill_style)) brush.SetStyle(*style);
}

}  // namespace morvelo
