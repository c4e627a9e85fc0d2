#include "core/export/gif_animation_encoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvelo {
namespace {

// libimagequant's speed, 1 (best) to 10 (fastest): frames are mostly a few
// colours of ink on paper, where the faster search loses nothing visible.
constexpr int kQuantizerSpeed = 6;
// The delay GIF readers honour as written; shorter ones are often shown
// at a tenth of a second.
constexpr int kMinDelayCentiseconds = 2;

Error GifError(const std::string& what) {
  return MakeError(ErrorKind::OutOfMemory, "无法生成 GIF 动画：" + what);
}

int Centiseconds(double ms) { return int(std::lround(ms / 10.0)); }

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + size);
  return size;
}

// One frame waiting for its delay: the rectangle that changed as palette
// indices, with its palette and the index that stands for "unchanged".
struct PendingFrame {
  Rect Box;
  std::vector<uint8_t> Indices;
  std::vector<GifColorType> Palette;
  int Transparent = NO_TRANSPARENT_COLOR;
  double StartMs = 0;
};

class GifAnimationEncoder final : public AnimationEncoder {
 public:
  GifAnimationEncoder(int width, int height) : m_width(width), m_height(height) {}

  ~GifAnimationEncoder() override {
    if (m_gif != nullptr) EGifCloseFile(m_gif, nullptr);
    if (m_attr != nullptr) liq_attr_destroy(m_attr);
  }

  Status Init() {
    m_attr = liq_attr_create();
    if (m_attr == nullptr) return GifError("内存不足。");
    liq_set_max_colors(m_attr, 256);
    liq_set_speed(m_attr, kQuantizerSpeed);
    int error = 0;
    m_gif = EGifOpen(&m_bytes, WriteToVector, &error);
    if (m_gif == nullptr) return GifError(GifErrorString(error));
    EGifSetGifVersion(m_gif, true);
    if (EGifPutScreenDesc(m_gif, m_width, m_height, 8, 0, nullptr) != GIF_OK)
      return GifError(GifErrorString(m_gif->Error));
    // The application extension that makes readers loop for ever.
    static const char kLoopApplication[] = "NETSCAPE2.0";
    const uint8_t loop_for_ever[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, 11, kLoopApplication) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, 3, loop_for_ever) != GIF_OK ||
        EGifPutExtensionTrailer(m_gif) != GIF_OK)
      return GifError(GifErrorString(m_gif->Error));
    m_previous.assign(size_t(m_width) * size_t(m_height), 0);
    return {};
  }

  Status AddFrame(const Bitmap32& frame, double start_ms) override {
    const Rect box = m_frames == 0 ? Rect{0, 0, m_width, m_height} : ChangedBox(frame);
    if (box.IsEmpty()) return {};
    if (m_frames > 0) MORVELO_TRY(WritePending(start_ms));
    MORVELO_TRY(Quantize(frame, box, start_ms));
    for (int y = box.Top; y < box.Bottom; ++y)
      std::memcpy(&m_previous[size_t(y) * m_width + box.Left], frame.ScanLine(y) + box.Left,
                  size_t(box.Width()) * 4);
    ++m_frames;
    return {};
  }

  Result<std::vector<uint8_t>> Finish(double end_ms) override {
    if (m_frames > 0) MORVELO_TRY(WritePending(end_ms));
    int error = 0;
    const int closed = EGifCloseFile(m_gif, &error);
    m_gif = nullptr;
    if (closed != GIF_OK) return GifError(GifErrorString(error));
    return std::move(m_bytes);
  }

 private:
  // The smallest rectangle holding every pixel that differs from the
  // previous frame; empty when none does.
  Rect ChangedBox(const Bitmap32& frame) const {
    Rect box{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y) {
      const Color32* now = frame.ScanLine(y);
      const Color32* before = &m_previous[size_t(y) * m_width];
      if (std::memcmp(now, before, size_t(m_width) * 4) == 0) continue;
      int left = 0, right = m_width - 1;
      while (now[left] == before[left]) ++left;
      while (now[right] == before[right]) --right;
      box.Left = std::min(box.Left, left);
      box.Right = std::max(box.Right, right + 1);
      box.Top = std::min(box.Top, y);
      box.Bottom = y + 1;
    }
    return box;
  }

  Status Quantize(const Bitmap32& frame, const Rect& box, double start_ms) {
    const int w = box.Width(), h = box.Height();
    // libimagequant reads red, green, blue, alpha bytes. Pixels that did not
    // change become fully transparent: they take one palette entry and show
    // what is already there.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    const bool first = m_frames == 0;
    for (int y = 0; y < h; ++y) {
      const Color32* now = frame.ScanLine(box.Top + y) + box.Left;
      const Color32* before = &m_previous[size_t(box.Top + y) * m_width + box.Left];
      uint8_t* out = &rgba[size_t(y) * w * 4];
      for (int x = 0; x < w; ++x, out += 4) {
        if (!first && now[x] == before[x]) {
          std::memset(out, 0, 4);
          continue;
        }
        out[0] = uint8_t(now[x] >> 16);
        out[1] = uint8_t(now[x] >> 8);
        out[2] = uint8_t(now[x]);
        out[3] = 255;
      }
    }
    liq_image* image = liq_image_create_rgba(m_attr, rgba.data(), w, h, 0);
    if (image == nullptr) return GifError("内存不足。");
    liq_result* result = nullptr;
    if (liq_image_quantize(image, m_attr, &result) != LIQ_OK) {
      liq_image_destroy(image);
      return GifError("无法生成调色板。");
    }
    liq_set_dithering_level(result, 0.0f);
    m_pending.Indices.resize(size_t(w) * size_t(h));
    const liq_error written =
        liq_write_remapped_image(result, image, m_pending.Indices.data(), m_pending.Indices.size());
    const liq_palette* palette = liq_get_palette(result);
    m_pending.Palette.clear();
    m_pending.Transparent = NO_TRANSPARENT_COLOR;
    for (unsigned i = 0; i < palette->count; ++i) {
      const liq_color c = palette->entries[i];
      m_pending.Palette.push_back(GifColorType{c.r, c.g, c.b});
      if (c.a == 0) m_pending.Transparent = int(i);
    }
    liq_result_destroy(result);
    liq_image_destroy(image);
    if (written != LIQ_OK) return GifError("无法生成调色板。");
    m_pending.Box = box;
    m_pending.StartMs = start_ms;
    return {};
  }

  // Writes the pending frame, shown until `until_ms`.
  Status WritePending(double until_ms) {
    const PendingFrame& f = m_pending;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // Delays are rounded against the animation's clock, not one by one, so
    // they do not drift.
    control.DelayTime =
        std::max(kMinDelayCentiseconds, Centiseconds(until_ms) - Centiseconds(f.StartMs));
    control.TransparentColor = f.Transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    // A colour map holds a power of two entries, at least two.
    int entries = 2;
    while (entries < int(f.Palette.size())) entries *= 2;
    std::vector<GifColorType> colors(f.Palette);
    colors.resize(size_t(entries), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(entries, colors.data());
    if (map == nullptr) return GifError("内存不足。");
    bool ok = EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
              EGifPutImageDesc(m_gif, f.Box.Left, f.Box.Top, f.Box.Width(), f.Box.Height(), false,
                               map) == GIF_OK;
    for (int y = 0; ok && y < f.Box.Height(); ++y)
      ok = EGifPutLine(m_gif, const_cast<GifPixelType*>(&f.Indices[size_t(y) * f.Box.Width()]),
                       f.Box.Width()) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return GifError(GifErrorString(m_gif->Error));
    return {};
  }

  int m_width;
  int m_height;
  GifFileType* m_gif = nullptr;
  liq_attr* m_attr = nullptr;
  std::vector<uint8_t> m_bytes;
  std::vector<Color32> m_previous;  // the last frame as given
  PendingFrame m_pending;
  int m_frames = 0;
};

}  // namespace

Result<std::unique_ptr<AnimationEncoder>> CreateGifAnimationEncoder(int width, int height) {
  // A GIF's sides are 16-bit.
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    return MakeError(ErrorKind::TooLarge, "GIF 动画的画面太大。");
  auto encoder = std::make_unique<GifAnimationEncoder>(width, height);
  MORVELO_TRY(encoder->Init());
  return std::unique_ptr<AnimationEncoder>(std::move(encoder));
}

}  // namespace morvelo
