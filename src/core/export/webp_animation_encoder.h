#pragma once

#include <memory>

#include "core/export/animation_encoder.h"

namespace morvelo {

// An animated WebP through libwebp's animation encoder, lossless, so every
// frame (the finished picture last) is exactly the picture it was given.
// Only the part of a frame that changed is stored.
Result<std::unique_ptr<AnimationEncoder>> CreateWebPAnimationEncoder(int width, int height);

}  // namespace morvelo
