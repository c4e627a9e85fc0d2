/*
 * Turns a sequence of full-size frames into a looping, lossless animated WebP through libwebp's
 * animation encoder. The factory checks the size and runs Init, which sets the encoder options,
 * the lossless config and one picture reused for every frame. AddFrame imports each frame into
 * that picture and hands it to the encoder with its start time in milliseconds, skipping a frame
 * identical to the last one added. Finish adds the end time and assembles the file into a byte
 * vector.
 */
#include "core/export/webp_animation_encoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstring>

namespace morvelo {
namespace {

// Lossless effort: the lowest level, since most frames add one stroke
// segment on an unchanged picture and the encoder stores only that part.
constexpr int kLosslessLevel = 0;

Error EncoderError(const char* what) {
  return MakeError(ErrorKind::OutOfMemory, std::string("无法生成 WebP 动画：") + what);
}

class WebPAnimationEncoder final : public AnimationEncoder {
 public:
  WebPAnimationEncoder(int width, int height) : m_width(width), m_height(height) {}

  // The picture owns the ARGB buffer that WebPPictureImportBGRA allocated for the frames; it is
  // reused from frame to frame and freed only here.
  ~WebPAnimationEncoder() override {
    if (m_encoder != nullptr) WebPAnimEncoderDelete(m_encoder);
    WebPPictureFree(&m_picture);
  }

  Status Init() {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&m_config) ||
        !WebPConfigLosslessPreset(&m_config, kLosslessLevel) || !WebPPictureInit(&m_picture))
      return EncoderError("libwebp 版本不符。");
    // Key frames only help seeking, which a shared clip does not need; each
    // one would store the whole picture again.
    options.kmax = 0;
    options.kmin = 0;
    // Zero keeps every frame lossless instead of letting the encoder pick lossy coding frame by
    // frame.
    options.allow_mixed = 0;
    // A loop count of 0 makes readers repeat the animation for ever.
    options.anim_params.loop_count = 0;
    m_encoder = WebPAnimEncoderNew(m_width, m_height, &options);
    if (m_encoder == nullptr) return EncoderError("内存不足。");
    // The import writes ARGB pixels, which the lossless coder works on directly.
    m_picture.use_argb = 1;
    m_picture.width = m_width;
    m_picture.height = m_height;
    return {};
  }

  Status AddFrame(const Bitmap32& frame, double start_ms) override {
    const size_t bytes = size_t(m_width) * size_t(m_height) * 4;
    // The first frame is never compared, since m_previous is still empty. A repeated frame is
    // dropped, and the earlier frame's display time stretches to the next timestamp the encoder
    // receives.
    if (m_frames > 0 && std::memcmp(m_previous.data(), frame.Bits(), bytes) == 0) return {};
    // The frame must be m_width x m_height with rows back to back: the whole buffer is compared
    // and imported with a stride of width * 4 bytes.
    m_previous.assign(frame.Bits(), frame.Bits() + size_t(m_width) * size_t(m_height));
    // The bitmap's bytes are blue, green, red, alpha.
    if (!WebPPictureImportBGRA(&m_picture, reinterpret_cast<const uint8_t*>(frame.Bits()),
                               m_width * 4))
      return EncoderError("内存不足。");
    // Times are rounded to whole milliseconds, e.g. 33.4 gives 33.
    if (!WebPAnimEncoderAdd(m_encoder, &m_picture, int(std::lround(start_ms)), &m_config))
      return EncoderError(WebPAnimEncoderGetError(m_encoder));
    ++m_frames;
    return {};
  }

  Result<std::vector<uint8_t>> Finish(double end_ms) override {
    // A null frame only marks the end time; a last frame added at 1000 with end_ms 1500 is shown
    // for 500 ms.
    if (!WebPAnimEncoderAdd(m_encoder, nullptr, int(std::lround(end_ms)), nullptr))
      return EncoderError(WebPAnimEncoderGetError(m_encoder));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(m_encoder, &data))
      return EncoderError(WebPAnimEncoderGetError(m_encoder));
    // The bytes are copied out so WebPDataClear can free libwebp's own buffer.
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
  }

 private:
  int m_width;
  int m_height;
  WebPAnimEncoder* m_encoder = nullptr;
  WebPConfig m_config{};
  WebPPicture m_picture{};
  std::vector<Color32> m_previous;
  int m_frames = 0;
};

}  // namespace

Result<std::unique_ptr<AnimationEncoder>> CreateWebPAnimationEncoder(int width, int height) {
  if (width < 1 || height < 1 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
    return MakeError(ErrorKind::TooLarge, "WebP 动画的画面太大。");
  auto encoder = std::make_unique<WebPAnimationEncoder>(width, height);
  MORVELO_TRY(encoder->Init());
  return std::unique_ptr<AnimationEncoder>(std::move(encoder));
}

}  // namespace morvelo
