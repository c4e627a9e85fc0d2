#pragma once

#include <memory>

#include "core/export/animation_encoder.h"

namespace morvelo {

// An animated GIF through giflib. Each frame stores only the rectangle that
// changed, with its own palette of at most 256 colours made by
// libimagequant; pixels of that rectangle that did not change are
// transparent, so what was shown stays. Delays are whole hundredths of a
// second, rounded so they add up to the frames' times.
Result<std::unique_ptr<AnimationEncoder>> CreateGifAnimationEncoder(int width, int height);

}  // namespace morvelo
