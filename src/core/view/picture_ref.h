#pragma once

#include <cstddef>

#include "core/system/types.h"

namespace morvelo {

// Pixels someone else owns: `Width` x `Height`, rows `Stride` pixels apart,
// top row first. Opaque pixels are expected where a picture is shown.
struct PictureRef {
  const Color32* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;

  bool Empty() const { return Pixels == nullptr || Width <= 0 || Height <= 0; }
  const Color32* Row(int y) const { return Pixels + ptrdiff_t(y) * Stride; }
};

}  // namespace morvelo
