// Text output of Bitmap32, through the installed text rasteriser.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/raster/bitmap32.h"
#include "core/raster/text_rasterizer.h"

namespace morvelo {

namespace {

// The font colour at `coverage` over `dest`, straight alpha: over opaque
// pixels the usual blend, over transparent ones the colour itself at alpha
// `coverage` (no dark fringe from the transparent black beneath).
Color32 BlendText(Color32 dest, Color32 colour, uint32_t coverage) {
  // Full coverage returns the font colour made opaque and skips the weighted division.
  if (coverage >= 255) return colour | 0xFF000000u;
  const uint32_t dest_alpha = dest >> 24;
  // Weights for straight-alpha compositing: total is the output alpha times 255. For example,
  // coverage 128 over a transparent pixel gives wd = 0 and alpha (32640 + 127) / 255 = 128, and
  // each channel comes out as the font's own. Over an opaque pixel, total = 255 * 255 and alpha
  // stays 255. WriteText only calls this with coverage above 0, which keeps total above zero.
  const uint32_t wf = coverage * 255;
  const uint32_t wd = dest_alpha * (255 - coverage);
  const uint32_t total = wf + wd;
  uint32_t out = ((total + 127) / 255) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t f = (colour >> shift) & 0xFF;
    const uint32_t d = (dest >> shift) & 0xFF;
    out |= ((f * wf + d * wd + total / 2) / total) << shift;
  }
  return out;
}

}  // namespace

const Font& Bitmap32::TextFont() const {
  // The default Font is created on the first call, so a reference can be returned even before
  // SetTextFont.
  if (!m_text_font) m_text_font = std::make_shared<Font>();
  return *m_text_font;
}

// Stores its own copy of `font`, so later changes to the caller's object do not reach the bitmap.
void Bitmap32::SetTextFont(const Font& font) { m_text_font = std::make_shared<Font>(font); }

void Bitmap32::WriteText(int x, int y, std::string_view utf8) {
  const std::shared_ptr<TextRasterizer> rasterizer = ActiveTextRasterizer_or_null();
  // Without a rasteriser, or with empty text, nothing is drawn and Changed is not called.
  if (!rasterizer || utf8.empty()) return;
  const Font& font = TextFont();
  const TextMask mask = rasterizer->RenderLine(font, utf8);
  const TextExtent extent = rasterizer->MeasureLine(font, utf8);
  const Color32 colour = ToColor32(font.Color);
  const int left = x + mask.OffsetX;
  const int top = y + mask.OffsetY;
  // The mask is drawn only when its coverage buffer holds at least Width * Height bytes.
  if (mask.Width > 0 && mask.Height > 0 &&
      mask.Coverage.size() >= size_t(mask.Width) * size_t(mask.Height)) {
    // The mask is clipped to the bitmap. For example, left = -3 and mask width 10 on a bitmap 5
    // wide gives x0 = 0 and x1 = 5, and pixel px then reads coverage column px + 3.
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + mask.Height, Height());
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + mask.Width, Width());
    for (int py = y0; py < y1; ++py) {
      const uint8_t* cov = mask.Coverage.data() + size_t(py - top) * size_t(mask.Width);
      Color32* row = ScanLine(py);
      for (int px = x0; px < x1; ++px) {
        const uint32_t c = cov[px - left];
        if (c != 0) row[px] = BlendText(row[px], colour, c);
      }
    }
  }
  // The reported area starts from the measured line extent plus one pixel, then grows to take in
  // the mask, which may lie outside it.
  Rect changed{x, y, x + extent.Width + 1, y + extent.Height + 1};
  if (mask.Width > 0 && mask.Height > 0) {
    changed.Left = std::min(changed.Left, left);
    changed.Top = std::min(changed.Top, top);
    changed.Right = std::max(changed.Right, left + mask.Width);
    changed.Bottom = std::max(changed.Bottom, top + mask.Height);
  }
  Changed(changed);
}

int Bitmap32::TextLineHeight(std::string_view utf8) {
  const std::shared_ptr<TextRasterizer> rasterizer = ActiveTextRasterizer_or_null();
  // Without a rasteriser the line height is the font's pixel height with its sign dropped.
  if (!rasterizer) return std::abs(TextFont().PixelHeight());
  return rasterizer->MeasureLine(TextFont(), utf8).Height;
}

}  // namespace morvelo
