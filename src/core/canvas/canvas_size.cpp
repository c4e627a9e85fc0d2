/*
 * Clamps both sides to at least 1 and refuses sizes beyond the side or area limits, with a message
 * that names them.
 */
#include "core/canvas/canvas_size.h"

#include <algorithm>
#include <string>

namespace morvelo {

// The area is multiplied in 64 bits. The limit is inclusive: 16384 × 4096 = 2^26 passes, and 16384
// × 4097 is refused.
Result<CanvasSize> CheckCanvasSize(int width, int height) {
  CanvasSize size{std::max(width, 1), std::max(height, 1)};
  if (size.Width > kMaxCanvasSide || size.Height > kMaxCanvasSide ||
      int64_t{size.Width} * size.Height > kMaxCanvasPixels) {
    return MakeError(ErrorKind::TooLarge, "画布太大：" + std::to_string(size.Width) + " × " +
                                              std::to_string(size.Height) + "。宽和高最多 " +
                                              std::to_string(kMaxCanvasSide) + " 像素，面积最多 " +
                                              std::to_string(kMaxCanvasPixels) +
                                              " 像素（8192 × 8192）。");
  }
  return size;
}

}  // namespace morvelo
