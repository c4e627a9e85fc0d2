#include "core/export/animation_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace morvelo {

Status CheckAnimationSettings(const AnimationSettings& s) {
  if (!(s.Speed >= kMinAnimationSpeed && s.Speed <= kMaxAnimationSpeed))
    return MakeError(ErrorKind::InvalidArgument, "播放速度须在 0.25 到 64 之间。");
  if (s.FramesPerSecond < 1 || s.FramesPerSecond > kMaxAnimationFps)
    return MakeError(ErrorKind::InvalidArgument,
                     "帧率须在 1 到 " + std::to_string(kMaxAnimationFps) + " 之间。");
  if (s.MaxSide < kMinAnimationSide || s.MaxSide > kMaxAnimationSide)
    return MakeError(ErrorKind::InvalidArgument,
                     "画面尺寸须在 " + std::to_string(kMinAnimationSide) + " 到 " +
                         std::to_string(kMaxAnimationSide) + " 像素之间。");
  return {};
}

std::vector<PlannedFrame> PlanAnimationFrames(double playback_ms, const AnimationSettings& s) {
  if (!(playback_ms > 0)) playback_ms = 0;
  const double frame_ms = 1000.0 / s.FramesPerSecond;
  const int max_frames = int(std::floor((kMaxAnimationMs - kFinalFrameHoldMs) / frame_ms));
  // Frames before the final one: enough to show the playback at the asked
  // speed, at least the starting canvas, at most what fits in the limit.
  const double wanted = std::ceil(playback_ms / s.Speed / frame_ms);
  const int count = int(std::clamp(wanted, 1.0, double(max_frames)));
  // The playback time between two frames: Speed frames' worth, or more when
  // frames are dropped to stay within the limit.
  const double step = std::max(frame_ms * s.Speed, count > 0 ? playback_ms / count : 0.0);
  std::vector<PlannedFrame> frames;
  frames.reserve(size_t(count) + 1);
  for (int k = 0; k < count; ++k)
    frames.push_back(PlannedFrame{std::min(k * step, playback_ms), k * frame_ms, frame_ms});
  frames.push_back(PlannedFrame{playback_ms, count * frame_ms, double(kFinalFrameHoldMs)});
  return frames;
}

}  // namespace morvelo
