/*
 * Tests the animated export path from frame planning through encoded files. A `GrowingBar`
 * renderer draws a picture whose last frame is known, and `FinalPicture` redraws that frame so
 * encoded output can be checked against it pixel for pixel. The `BoxScaler` tests cover the sizing
 * rule and compare the averaging with a plain double-precision area mean. The WebP and GIF tests
 * decode the bytes with libwebp and giflib, and they also run the external `webpinfo` and
 * `identify` tools on a temp copy, so those tools must be installed. The last test covers progress
 * callbacks, cancellation and renderer errors.
 */
#include "core/export/animated_export.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/demux.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/export/box_scaler.h"

namespace morvelo {
namespace {

namespace fs = std::filesystem;

constexpr Color32 kPaper = 0xFFF8F4E8u;
constexpr Color32 kInk = 0xFF101010u;

// A playback of `playback_ms` on a w x h canvas: a bar of ink grows from the
// left with time, with a thin red rule under it, so frames differ and the
// last one is known.
FrameRenderer GrowingBar(int w, int h, double playback_ms, int* calls = nullptr) {
  return [=](double t, Bitmap32& frame) -> Status {
    if (calls != nullptr) ++*calls;
    frame.SetDimensions(w, h);
    frame.FillAll(kPaper);
    // Time past the playback end is clamped, so the bar never overruns the canvas. For example,
    // w=120 and playback 3000 ms at t=1500 gives right = lround(60.0) = 60. At t=0 the bar has no
    // width.
    const int right = int(std::lround(w * std::min(1.0, t / playback_ms)));
    frame.FillBlock(Rect{0, h / 4, right, h / 2}, kInk);
    // A one-row rule in a third colour spans the full width in every frame.
    frame.FillBlock(Rect{0, h * 3 / 4, w, h * 3 / 4 + 1}, 0xFFE02020u);
    return {};
  };
}

Bitmap32 FinalPicture(int w, int h, double playback_ms) {
  Bitmap32 picture;
  // EXPECT_TRUE rather than ASSERT, because ASSERT cannot be used in a helper that returns a
  // value.
  EXPECT_TRUE(GrowingBar(w, h, playback_ms)(playback_ms, picture).ok());
  return picture;
}

std::string WriteTemp(const std::vector<uint8_t>& bytes, const std::string& name) {
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's files.
  const fs::path path =
      fs::temp_directory_path() / ("morvelo-anim-" + std::to_string(::getpid()) + "-" + name);
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // A failed popen yields an empty string, which then makes the callers' find checks fail and
  // print the empty report.
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Counts newline characters, so a final line without a trailing newline is not counted.
int CountLines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// ---------------------------------------------------------------------------

TEST(BoxScalerTest, SizesFitTheLongestSide) {
  // The cases show the short side is kept at 1 or more: 10000x3 at max 800 gives 800x1. Images
  // already within the limit, such as 600x400, are not enlarged.
  const struct {
    int w, h, max, ew, eh;
  } cases[] = {
      {1024, 768, 800, 800, 600}, {768, 1024, 800, 600, 800}, {600, 400, 800, 600, 400},
      {10000, 3, 800, 800, 1},    {801, 801, 800, 800, 800},
  };
  for (const auto& c : cases) {
    const ScaledSize s = FitToLongestSide(c.w, c.h, c.max);
    EXPECT_EQ(s.Width, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(s.Height, c.eh) << c.w << "x" << c.h;
  }
}

// The scaler against the plain rule: each target pixel the area-weighted mean
// of what its footprint covers, computed in doubles. Fixed-point weights
// may move a channel by one level.
TEST(BoxScalerTest, MatchesTheAreaMeanAndKeepsUniformAreasExact) {
  std::mt19937 random(7);
  const struct {
    int sw, sh, tw, th;
  } sizes[] = {{1024, 768, 800, 600}, {37, 91, 16, 39}, {64, 64, 32, 32}, {50, 20, 50, 20}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh));
    Bitmap32 source(s.sw, s.sh);
    for (int y = 0; y < s.sh; ++y)
      for (int x = 0; x < s.sw; ++x) source.SetPixelUnchecked(x, y, Color32(random()));
    Bitmap32 target;
    BoxScaler(s.sw, s.sh, s.tw, s.th).Scale(source, target);
    ASSERT_EQ(target.Width(), s.tw);
    ASSERT_EQ(target.Height(), s.th);
    // Source pixels per target pixel in each axis. For 1024 to 800, rx = 1.28.
    const double rx = double(s.sw) / s.tw, ry = double(s.sh) / s.th;
    int worst = 0;
    // Only every seventh row and fifth column are checked, to keep the double-precision reference
    // cheap.
    for (int ty = 0; ty < s.th; ty += 7) {
      for (int tx = 0; tx < s.tw; tx += 5) {
        for (int channel = 0; channel < 4; ++channel) {
          double sum = 0;
          // Covers each source row that overlaps the target footprint [ty*ry, (ty+1)*ry), clamped
          // to the image.
          for (int y = int(ty * ry); y < std::min(s.sh, int(std::ceil((ty + 1) * ry))); ++y) {
            const double cy = std::min((ty + 1) * ry, y + 1.0) - std::max(ty * ry, double(y));
            for (int x = int(tx * rx); x < std::min(s.sw, int(std::ceil((tx + 1) * rx))); ++x) {
              // Overlap of source column x with the footprint. For rx=1.28 and tx=1, the footprint
              // [1.28, 2.56) takes 0.72 of column 1 and 0.56 of column 2.
              const double cx = std::min((tx + 1) * rx, x + 1.0) - std::max(tx * rx, double(x));
              sum += cx * cy * ((source.PixelAt(x, y) >> (8 * channel)) & 0xFF);
            }
          }
          // The weights of one footprint add up to rx*ry, so dividing by it gives the mean.
          const int expected = int(std::lround(sum / (rx * ry)));
          const int got = int((target.PixelAt(tx, ty) >> (8 * channel)) & 0xFF);
          worst = std::max(worst, std::abs(got - expected));
        }
      }
    }
    EXPECT_LE(worst, 1);

    // A uniform source must scale with no rounding drift at all, including the 50x20 case, where
    // source and target sizes are equal.
    source.FillAll(kPaper);
    BoxScaler(s.sw, s.sh, s.tw, s.th).Scale(source, target);
    for (int y = 0; y < s.th; ++y)
      for (int x = 0; x < s.tw; ++x) ASSERT_EQ(target.PixelAt(x, y), kPaper);
  }
}

TEST(AnimationPlanTest, FramesFollowTheSpeedAndStayUnderAMinute) {
  const AnimationSettings defaults;
  const struct {
    const char* name;
    double playback_ms;
    size_t frames;  // the final one included
  } cases[] = {
      {"ten seconds", 10000, 76},  // 5 s at 2x, 15 frames a second
      {"an hour", 3600000, 870},   // as many as fit in 58 s
      {"empty", 0, 2},             // start and finish
      {"a blink", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = PlanAnimationFrames(c.playback_ms, defaults);
    // A tolerance of one frame allows either rounding of the step count.
    EXPECT_NEAR(double(plan.size()), double(c.frames), 1.0);
    EXPECT_EQ(plan.front().PlaybackMs, 0);
    EXPECT_EQ(plan.back().PlaybackMs, c.playback_ms);
    EXPECT_EQ(plan.back().ShowMs, kFinalFrameHoldMs);
    const double end = plan.back().StartMs + plan.back().ShowMs;
    // Start time plus hold of the last frame gives the animation's total length.
    EXPECT_LT(end, kMaxAnimationMs);
    // Starting below zero lets the first frame, at 0, pass both checks. Start times must strictly
    // increase, while playback times may repeat, as in the empty case.
    double playback = -1, start = -1;
    for (const PlannedFrame& f : plan) {
      EXPECT_GE(f.PlaybackMs, playback);
      EXPECT_GT(f.StartMs, start);
      playback = f.PlaybackMs;
      start = f.StartMs;
    }
    // Frames are dropped evenly: the playback advances by one step a frame.
    if (plan.size() > 3) {
      // plan[0] is at 0, so a second step equal to the first shows an even step.
      EXPECT_NEAR(plan[2].PlaybackMs - plan[1].PlaybackMs, plan[1].PlaybackMs, 1e-6);
    }
  }
  // At twice the speed and 15 frames a second, each frame advances playback by 2 * 1000 / 15 ≈
  // 133.3 ms.
  EXPECT_NEAR(PlanAnimationFrames(10000, defaults)[1].PlaybackMs, 2000.0 / 15, 1e-9);

  // By position, each case changes one value away from the valid 2x, 15 frames a second and 800
  // used elsewhere: a speed of 0.1, a rate of 0 or 61, or a frame limit of 8 or 5000.
  const AnimationSettings bad[] = {{AnimationFormat::WebP, 0.1, 15, 800},
                                   {AnimationFormat::WebP, 2, 0, 800},
                                   {AnimationFormat::WebP, 2, 61, 800},
                                   {AnimationFormat::Gif, 2, 15, 8},
                                   {AnimationFormat::Gif, 2, 15, 5000}};
  for (const auto& settings : bad) {
    Status checked = CheckAnimationSettings(settings);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().kind, ErrorKind::InvalidArgument);
  }
}

TEST(AnimatedExportTest, WebPIsAnimatedAndEndsOnTheFinishedPictureExactly) {
  const int w = 120, h = 60;
  const double playback = 3000;
  auto exported = ExportAnimation(playback, AnimationSettings{}, GrowingBar(w, h, playback));
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  ASSERT_EQ(exported->Outcome, ExportOutcome::Finished);
  EXPECT_EQ(exported->Width, w);

  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  // Each pixel is read with red at bits 16 to 23 and blue in the low byte. On a little-endian host
  // that puts bytes in memory in BGRA order, which is what lets the memcmp below compare the
  // decoder's canvas directly with Bitmap32 bits.
  options.color_mode = MODE_BGRA;
  const WebPData data{exported->Bytes.data(), exported->Bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.canvas_width, uint32_t(w));
  EXPECT_EQ(info.loop_count, 0u);  // for ever
  EXPECT_GT(info.frame_count, 10u);
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  // Once the loop ends, `pixels` holds the fully composited last canvas.
  while (WebPAnimDecoderHasMoreFrames(decoder))
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
  // The last frame ends after the 2 s hold of the finished picture.
  EXPECT_EQ(timestamp, int(std::lround(exported->DurationMs)));
  const Bitmap32 finished = FinalPicture(w, h, playback);
  // The comparison is byte-exact, so the last frame must come out of the encoder unchanged.
  EXPECT_EQ(std::memcmp(pixels, finished.Bits(), size_t(w) * h * 4), 0);
  WebPAnimDecoderDelete(decoder);

  const std::string path = WriteTemp(exported->Bytes, "bar.webp");
  // Redirecting stderr into the pipe puts the tool's complaints into the failure message.
  const std::string report = CommandOutput("webpinfo " + path + " 2>&1");
  EXPECT_NE(report.find("Animation: 1"), std::string::npos) << report;
  EXPECT_NE(report.find("No error detected"), std::string::npos) << report;
  fs::remove(path);
}

// Composites a GIF's frames as a viewer does (each drawn over the last,
// transparent pixels leaving what is there); returns the last picture.
std::vector<GifColorType> CompositeGif(const std::vector<uint8_t>& bytes, int& frames, int& width,
                                       int& height) {
  // Feeds giflib from memory. `at` is the read offset, and the callback returns fewer bytes than
  // asked for at the end of the data.
  struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
  } source{&bytes};
  auto read = [](GifFileType* gif, GifByteType* out, int size) -> int {
    auto* s = static_cast<Source*>(gif->UserData);
    const int n = int(std::min<size_t>(size_t(size), s->bytes->size() - s->at));
    std::memcpy(out, s->bytes->data() + s->at, size_t(n));
    s->at += size_t(n);
    return n;
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  EXPECT_NE(gif, nullptr);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  width = gif->SWidth;
  height = gif->SHeight;
  frames = gif->ImageCount;
  // Pixels no frame ever covers stay black.
  std::vector<GifColorType> screen(size_t(width) * height, GifColorType{0, 0, 0});
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        // Frames may cover only a sub-rectangle, so each is placed at its Left/Top offset on the
        // screen.
        screen[size_t(d.Top + y) * width + d.Left + x] = map->Colors[index];
      }
  }
  DGifCloseFile(gif, &error);
  return screen;
}

TEST(AnimatedExportTest, GifIsAnimatedScaledAndEndsOnTheFinishedPicture) {
  // Twice as wide as the frame limit: frames come out halved.
  const int w = 320, h = 80;
  const double playback = 4000;
  AnimationSettings settings;
  settings.Format = AnimationFormat::Gif;
  // A 320x80 source with the longest side capped at 160 halves to 160x40.
  settings.MaxSide = 160;
  auto exported = ExportAnimation(playback, settings, GrowingBar(w, h, playback));
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  EXPECT_EQ(exported->Width, 160);
  EXPECT_EQ(exported->Height, 40);

  int frames = 0, gw = 0, gh = 0;
  const auto screen = CompositeGif(exported->Bytes, frames, gw, gh);
  ASSERT_EQ(gw, 160);
  ASSERT_EQ(gh, 40);
  EXPECT_GT(frames, 10);
  // The finished picture, scaled as the exporter scales it: a few colours,
  // which the palette keeps exactly.
  Bitmap32 expected;
  // A box-scaled reference is used because the GIF holds scaled frames and not the source picture.
  BoxScaler(w, h, gw, gh).Scale(FinalPicture(w, h, playback), expected);
  int wrong = 0;
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      const Color32 e = expected.PixelAt(x, y);
      const GifColorType g = screen[size_t(y) * gw + x];
      // GIF has no alpha, so only red, green and blue are compared, taken from bits 16, 8 and 0.
      if (g.Red != uint8_t(e >> 16) || g.Green != uint8_t(e >> 8) || g.Blue != uint8_t(e)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);

  const std::string path = WriteTemp(exported->Bytes, "bar.gif");
  const std::string listing = CommandOutput("identify " + path + " 2>&1");
  // `identify` prints one line per frame, so the line count must match giflib's image count.
  EXPECT_EQ(CountLines(listing), frames) << listing;
  // Iterations 0: the animation loops for ever.
  const std::string verbose = CommandOutput("identify -verbose " + path + " 2>&1");
  EXPECT_NE(verbose.find("Iterations: 0"), std::string::npos) << verbose.substr(0, 2000);
  fs::remove(path);
}

TEST(AnimatedExportTest, CancelStopsAtOnceAndRendererErrorsComeThrough) {
  int calls = 0;
  auto cancelled = ExportAnimation(
      10000, AnimationSettings{}, GrowingBar(40, 40, 10000, &calls),
      [](int done, int) { return done == 3 ? ExportDecision::Cancel : ExportDecision::Continue; });
  ASSERT_TRUE(cancelled.ok());
  EXPECT_EQ(cancelled->Outcome, ExportOutcome::Cancelled);
  EXPECT_TRUE(cancelled->Bytes.empty());
  EXPECT_EQ(calls, 3);

  int progress_calls = 0, last_done = 0, total = 0;
  auto finished = ExportAnimation(1000, AnimationSettings{}, GrowingBar(40, 40, 1000),
                                  [&](int done, int count) {
                                    ++progress_calls;
                                    last_done = done;
                                    total = count;
                                    return ExportDecision::Continue;
                                  });
  ASSERT_TRUE(finished.ok());
  // The callback runs once per frame, and its last call reports every frame done.
  EXPECT_EQ(progress_calls, total);
  EXPECT_EQ(last_done, total);
  EXPECT_EQ(finished->FrameCount, total);

  auto failing =
      ExportAnimation(1000, AnimationSettings{}, [](double t, Bitmap32& frame) -> Status {
        // The first frame, at t=0, succeeds, so the error must come from a later frame and keep
        // its kind.
        if (t > 0) return MakeError(ErrorKind::Damaged, "书写记录已损坏");
        frame.SetDimensions(10, 10);
        return {};
      });
  ASSERT_FALSE(failing.ok());
  EXPECT_EQ(failing.error().kind, ErrorKind::Damaged);

  auto resized =
      ExportAnimation(1000, AnimationSettings{}, [](double t, Bitmap32& frame) -> Status {
        // The first frame is 10x10 and every later one is 20x10. Frames changing size mid-export
        // must be rejected as an invalid argument.
        frame.SetDimensions(t > 0 ? 20 : 10, 10);
        frame.FillAll(kPaper);
        return {};
      });
  ASSERT_FALSE(resized.ok());
  EXPECT_EQ(resized.error().kind, ErrorKind::InvalidArgument);
}

}  // namespace
}  // namespace morvelo
