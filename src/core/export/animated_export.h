#pragma once

// A playback exported as an animated picture: frames are asked for one by
// one from a renderer, scaled down with a box filter, and encoded as they
// come, so memory holds a frame or two whatever the length.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/export/animation_plan.h"
#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// Draws the picture as the playback shows it at `playback_ms` into `frame`
// (setting its size: every frame of one export must have the same, the
// canvas size). Called with increasing times, the last one the end of the
// playback (the finished picture).
using FrameRenderer = std::function<Status(double playback_ms, Bitmap32& frame)>;

enum class ExportDecision { Continue, Cancel };
// Told after each frame how many of how many are done; answers whether to
// go on.
using ExportProgress = std::function<ExportDecision(int frames_done, int frame_count)>;

enum class ExportOutcome { Finished, Cancelled };

struct AnimatedPicture {
  ExportOutcome Outcome = ExportOutcome::Finished;
  std::vector<uint8_t> Bytes;  // the file; empty when cancelled
  int Width = 0;               // frame size
  int Height = 0;
  int FrameCount = 0;  // frames planned (equal ones are stored as one)
  double DurationMs = 0;
};

// Exports a playback of `playback_ms` with `settings` (CheckAnimationSettings
// must accept them). What it takes is bounded by the settings' caps: at most
// 60 s x 60 frames, of at most 4096 pixels a side. Fails with the renderer's error, for frames of
// different or absurd sizes, or when encoding fails; a cancel returns
// ExportOutcome::Cancelled and no bytes.
Result<AnimatedPicture> ExportAnimation(double playback_ms, const AnimationSettings& settings,
                                        const FrameRenderer& render,
                                        const ExportProgress& progress = nullptr);

}  // namespace morvelo
