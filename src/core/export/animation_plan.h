#pragma once

#include <vector>

#include "core/system/result.h"

namespace morvelo {

enum class AnimationFormat { WebP, Gif };

// How a playback becomes a moving picture.
struct AnimationSettings {
  AnimationFormat Format = AnimationFormat::WebP;
  double Speed = 2;          // playback speed, kMinAnimationSpeed..kMaxAnimationSpeed
  int FramesPerSecond = 15;  // 1..kMaxAnimationFps
  int MaxSide = 800;         // the frames' longest side, kMinAnimationSide..kMaxAnimationSide
};

inline constexpr double kMinAnimationSpeed = 0.25;
inline constexpr double kMaxAnimationSpeed = 64;
inline constexpr int kMaxAnimationFps = 60;
inline constexpr int kMinAnimationSide = 16;
inline constexpr int kMaxAnimationSide = 4096;
// The finished picture stays this long at the end.
inline constexpr int kFinalFrameHoldMs = 2000;
// No animation lasts longer: a long playback drops frames evenly.
inline constexpr int kMaxAnimationMs = 60000;

// One frame: the picture at `PlaybackMs` of the playback, shown from
// `StartMs` of the animation for `ShowMs` milliseconds.
struct PlannedFrame {
  double PlaybackMs = 0;
  double StartMs = 0;
  double ShowMs = 0;
};

// Refuses settings outside their ranges (ErrorKind::InvalidArgument, with a
// message naming the setting and its range).
Status CheckAnimationSettings(const AnimationSettings& settings);

// The frames of a playback lasting `playback_ms`: one every 1/fps of the
// animation, the playback advancing Speed times as fast; when that would
// make the animation last longer than kMaxAnimationMs, the frames are taken
// evenly over the whole playback instead (the speed rises). The first frame
// is the starting canvas (playback 0); the last is the finished picture
// (playback_ms), held kFinalFrameHoldMs. So there are always at least two.
// The settings must have passed CheckAnimationSettings.
std::vector<PlannedFrame> PlanAnimationFrames(double playback_ms,
                                              const AnimationSettings& settings);

}  // namespace morvelo
