#pragma once

#include <cstdint>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// Writes an animated picture frame by frame. Frames come in order, all of
// the size the encoder was made for; a frame equal to the one before it
// only lengthens that one. Implementations keep what the format needs
// between frames (the previous frame), never all of them.
class AnimationEncoder {
 public:
  virtual ~AnimationEncoder() = default;

  // Adds `frame` (opaque pixels), shown from `start_ms` of the animation
  // (increasing from 0) until the next frame starts. On failure the encoder
  // is unusable.
  virtual Status AddFrame(const Bitmap32& frame, double start_ms) = 0;

  // Ends the last frame at `end_ms` and returns the whole file. The
  // animation loops for ever.
  virtual Result<std::vector<uint8_t>> Finish(double end_ms) = 0;
};

}  // namespace morvelo
