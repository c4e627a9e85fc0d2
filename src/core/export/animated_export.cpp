/*
 * Exports a playback as an animation by asking the renderer for one frame per planned time. Each
 * frame is scaled to the fitted size and passed to a WebP or GIF encoder, and the bytes are
 * collected at the end. The first frame sets the canvas size, the scaler and the encoder, and
 * every later frame must have that same size. A progress callback may stop the export after any
 * frame.
 */
#include "core/export/animated_export.h"

#include <memory>
#include <optional>

#include "core/export/box_scaler.h"
#include "core/export/gif_animation_encoder.h"
#include "core/export/webp_animation_encoder.h"

namespace morvelo {

Result<AnimatedPicture> ExportAnimation(double playback_ms, const AnimationSettings& settings,
                                        const FrameRenderer& render,
                                        const ExportProgress& progress) {
  MORVELO_TRY(CheckAnimationSettings(settings));
  // The plan always ends with the final frame after at least one other frame, so back() has an
  // element.
  const std::vector<PlannedFrame> plan = PlanAnimationFrames(playback_ms, settings);
  AnimatedPicture result;
  result.FrameCount = int(plan.size());
  // Ends where the held final frame ends, for example 1000 + 2000 = 3000 ms.
  result.DurationMs = plan.back().StartMs + plan.back().ShowMs;

  Bitmap32 canvas_frame;
  Bitmap32 scaled;
  std::optional<BoxScaler> scaler;
  std::unique_ptr<AnimationEncoder> encoder;
  int canvas_width = 0, canvas_height = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    MORVELO_TRY(render(plan[i].PlaybackMs, canvas_frame));
    if (canvas_frame.Empty())
      return MakeError(ErrorKind::InvalidArgument, "无法导出书写过程：画面为空。");
    // The encoder is made only after the first frame is rendered, because only that frame gives
    // the canvas size.
    if (!encoder) {
      canvas_width = canvas_frame.Width();
      canvas_height = canvas_frame.Height();
      const ScaledSize size = FitToLongestSide(canvas_width, canvas_height, settings.MaxSide);
      result.Width = size.Width;
      result.Height = size.Height;
      scaler.emplace(canvas_width, canvas_height, size.Width, size.Height);
      auto made = settings.Format == AnimationFormat::WebP
                      ? CreateWebPAnimationEncoder(size.Width, size.Height)
                      : CreateGifAnimationEncoder(size.Width, size.Height);
      if (!made.ok()) return made.error();
      encoder = std::move(*made);
    } else if (canvas_frame.Width() != canvas_width || canvas_frame.Height() != canvas_height) {
      return MakeError(ErrorKind::InvalidArgument, "无法导出书写过程：画面大小在播放中改变。");
    }
    scaler->Scale(canvas_frame, scaled);
    MORVELO_TRY(encoder->AddFrame(scaled, plan[i].StartMs));
    // A cancel returns without calling Finish, so Bytes stays empty.
    if (progress && progress(int(i + 1), int(plan.size())) == ExportDecision::Cancel) {
      result.Outcome = ExportOutcome::Cancelled;
      return result;
    }
  }
  // Finish is called only after every planned frame has been added.
  auto bytes = encoder->Finish(result.DurationMs);
  if (!bytes.ok()) return bytes.error();
  result.Bytes = std::move(*bytes);
  return result;
}

}  // namespace morvelo
