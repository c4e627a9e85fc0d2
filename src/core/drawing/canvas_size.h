#pragma once

#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// The largest canvas side accepted, in pixels. A canvas holds five 32-bit
// pictures of its size (the view and four layers, one of them idle), so
// 16384 x 16384 already asks for about 5 GiB.
inline constexpr int kMaxCanvasSide = 16384;

struct CanvasSize {
  int Width = 1;
  int Height = 1;
};

// The size a canvas is built with: sides below 1 become 1; a side above
// kMaxCanvasSide is refused with a message naming the limit.
Result<CanvasSize> CheckCanvasSize(int width, int height);

}  // namespace morvelo
