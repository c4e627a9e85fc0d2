#pragma once

#include <cstdint>

#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// The largest canvas accepted. A canvas holds four 32-bit pictures of its
// size (the view, background, drawing and preview layers) and saving makes a
// fifth, so the area limit of 64 megapixels (8192 x 8192) keeps a canvas
// near 1.25 GiB; the side limit keeps every coordinate far inside the range
// of the 16.16 fixed-point stroke geometry.
inline constexpr int kMaxCanvasSide = 16384;
inline constexpr int64_t kMaxCanvasPixels = int64_t{1} << 26;

struct CanvasSize {
  int Width = 1;
  int Height = 1;
};

// The size a canvas is built with: sides below 1 become 1; a side above
// kMaxCanvasSide or an area above kMaxCanvasPixels is refused with a message
// naming the limits.
Result<CanvasSize> CheckCanvasSize(int width, int height);

}  // namespace morvelo
