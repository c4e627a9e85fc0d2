#include "core/palettes/fill_styles.h"

namespace morvelo {

std::optional<TBrushStyle> FillStyleBrush(int fill_style) {
  static constexpr TBrushStyle kStyles[kFillStyleCount] = {
      TBrushStyle::bsClear,      TBrushStyle::bsSolid,     TBrushStyle::bsBDiagonal,
      TBrushStyle::bsCross,      TBrushStyle::bsDiagCross, TBrushStyle::bsFDiagonal,
      TBrushStyle::bsHorizontal, TBrushStyle::bsVertical,
  };
  if (fill_style < 0 || fill_style >= kFillStyleCount) return std::nullopt;
  return kStyles[fill_style];
}

void ApplyFillStyle(TBrush& brush, int fill_style) {
  if (auto style = FillStyleBrush(fill_style)) brush.SetStyle(*style);
}

}  // namespace morvelo
