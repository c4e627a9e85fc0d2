#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/raster/blend.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

class DeviceCanvas;
struct Font;

// How a bitmap is combined when it is the source of a transfer or when its
// layer is painted.
enum class DrawMode {
  Opaque = 0,       // the source replaces the destination
  Blend = 1,        // source alpha (times MasterAlpha) blends over the destination
  Custom = 2,       // no custom combiner exists: a transfer draws nothing
  Transparent = 3,  // source pixels equal to OuterColor (all 32 bits) are skipped
};

// Combines `count` source pixels into `dst` by `mode`: opaque copy, blend
// with `master_alpha`, or the transparent rule keyed on `outer` (a Custom
// mode draws nothing).
void CombineRow(DrawMode mode, const Color32* src, Color32* dst, int count, uint32_t master_alpha,
                Color32 outer, RowStore store = RowStore::Cached);

// Called with the rectangle (bitmap pixels, already cut to the bitmap) that an
// operation changed.
using ChangeHandler = std::function<void(const Rect&)>;

// A rectangle of 32-bit pixels (Color32) with the drawing properties that
// decide how it combines with another bitmap.
//
// Pixels are stored row-major, top row first, with no padding: pixel (x, y) is
// Bits()[x + y * Width()]. Rectangles are half-open. Every operation that
// changes pixels reports the touched rectangle through the change handler;
// reports are held back while BeginChanges is in force and delivered, merged
// into one rectangle, by the EndChanges that closes the outermost pair.
//
// Used only on the user-interface thread.
class Bitmap32 {
 public:
  Bitmap32();
  // A bitmap of `width` x `height` pixels, all 0x00000000.
  Bitmap32(int width, int height);
  ~Bitmap32();

  Bitmap32(const Bitmap32&) = delete;
  Bitmap32& operator=(const Bitmap32&) = delete;
  // Moves the pixels and the drawing properties. The change handler, the change
  // counter, the device canvas and the text font stay with their objects; the
  // moved-from bitmap is left empty. A move assignment reports the whole target
  // changed.
  Bitmap32(Bitmap32&& other) noexcept;
  Bitmap32& operator=(Bitmap32&& other) noexcept;

  // Copies size, pixels, DrawMode, MasterAlpha, OuterColor and
  // StrokeColor of `source`, and reports the whole bitmap changed.
  void Assign(const Bitmap32& source);

  // --- Size and pixel access -------------------------------------------------

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width == 0 || m_height == 0; }
  Rect BoundsRect() const { return Rect{0, 0, m_width, m_height}; }

  // The pixels, row-major, top row first; null when the bitmap is empty.
  Color32* Bits() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  const Color32* Bits() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  // Start of row `y` (0 <= y < Height()).
  Color32* ScanLine(int y) { return m_pixels.data() + size_t(y) * size_t(m_width); }
  const Color32* ScanLine(int y) const { return m_pixels.data() + size_t(y) * size_t(m_width); }

  // Resizes to `width` x `height` (negative counts as 0). When the size is
  // unchanged nothing happens; otherwise the pixels are replaced by new ones,
  // all 0x00000000, and the whole bitmap is reported changed. Throws
  // std::bad_alloc when the memory cannot be had (the bitmap is then
  // unchanged).
  void SetDimensions(int width, int height);

  // Writes `color` into every pixel and reports the whole bitmap changed; on an
  // empty bitmap does nothing at all.
  void FillAll(Color32 color = 0xFF000000u);

  // The pixel at (x, y), which must lie inside the bitmap.
  Color32 PixelAt(int x, int y) const { return m_pixels[Index(x, y)]; }
  // Writes one pixel unblended; (x, y) must lie inside. Reports nothing: the
  // caller reports the area it drew with Changed.
  void SetPixelUnchecked(int x, int y, Color32 color) { m_pixels[Index(x, y)] = color; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // --- Drawing ---------------------------------------------------------------

  // Writes `color`, unblended, into the part of `rect` inside the bitmap and
  // reports that part changed. An empty rect writes nothing.
  void FillBlock(const Rect& rect, Color32 color);

  // One-pixel line from (x1, y1) towards (x2, y2): start pixel written, end
  // pixel not, pixels written unblended, pixels outside the bitmap skipped.
  // Reports the bounding box of the line changed.
  void PlotLine(int x1, int y1, int x2, int y2, Color32 color);

  // Pen-style lines in StrokeColor: PenLineTo draws as PlotLine from the pen
  // position to (x, y), which becomes the new pen position.
  void PenMoveTo(int x, int y) { m_pen_pos = Point{x, y}; }
  void PenLineTo(int x, int y);
  Point PenPos() const { return m_pen_pos; }

  // --- Drawing properties ----------------------------------------------------

  Color32 StrokeColor() const { return m_stroke_color; }
  void SetStrokeColor(Color32 color) { m_stroke_color = color; }
  // The colour that stands for "nothing": erasers fill with it, DrawMode::Transparent
  // skips source pixels equal to it.
  Color32 OuterColor() const { return m_outer_color; }
  void SetOuterColor(Color32 color) { m_outer_color = color; }
  // The type is spelt with its namespace: inside the class, DrawMode names
  // this accessor.
  morvelo::DrawMode DrawMode() const { return m_draw_mode; }
  void SetDrawMode(morvelo::DrawMode mode) { m_draw_mode = mode; }
  // Global opacity applied in DrawMode::Blend, 0-255 (values above 255 are cut).
  uint32_t MasterAlpha() const { return m_master_alpha; }
  void SetMasterAlpha(uint32_t alpha) { m_master_alpha = alpha > 255 ? 255 : alpha; }

  // --- Transfers -------------------------------------------------------------

  // Combines the `src_rect` part of this bitmap into `dest_rect` of `dest` by
  // this bitmap's DrawMode and MasterAlpha, stretching by nearest neighbour
  // when the sizes differ. A src_rect reaching outside this bitmap is cut, and
  // dest_rect with it (left/top edges moved in by the excess times the scale
  // rounded up, right/bottom edges rounded down); dest_rect is then cut to the
  // destination. Reports the drawn rectangle changed on `dest`. Fails only for
  // a null `dest` (ErrorKind::InvalidArgument), leaving everything unchanged.
  // `dest` may be this bitmap.
  Status TransferTo(Bitmap32* dest, Rect dest_rect, Rect src_rect) const;

  // --- Change notification ---------------------------------------------------

  // Installs the function told about changed rectangles (an empty function
  // removes it).
  void SetChangeHandler(ChangeHandler handler) { m_change_handler = std::move(handler); }
  // Hold back change reports until the matching EndChanges; pairs nest.
  void BeginChanges() { ++m_change_count; }
  // Closes a BeginChanges; the outermost one reports the union of everything
  // touched since, when anything was.
  void EndChanges();
  // Reports the whole bitmap changed.
  void NotifyChanged() { Changed(BoundsRect()); }
  // Reports `rect` (cut to the bitmap; nothing when that leaves it empty)
  // changed, now or at the closing EndChanges.
  void Changed(const Rect& rect);

  // --- Device canvas and text ------------------------------------------------

  // The pen-and-brush drawing surface over these pixels, created on first use
  // and kept (with its pen, brush and font) as long as the bitmap.
  DeviceCanvas& Canvas();

  // Font used by WriteText and TextLineHeight.
  const Font& TextFont() const;
  void SetTextFont(const Font& font);
  // Draws one line of text with its top-left corner at (x, y) in the font
  // colour on a transparent background; reports its extent plus one pixel.
  void WriteText(int x, int y, std::string_view utf8);
  // Height in pixels of one line of `utf8` in TextFont.
  int TextLineHeight(std::string_view utf8);

  // --- BMP images --------------------------------------------------------------

  // This bitmap as a 32-bit BMP: the 14-byte file header ("BM", total
  // size 54 + w*h*4, pixel offset 54), the 40-byte information header with the
  // negative height (rows top first), 1 plane, 32 bits, no compression, image
  // size w*h*4, and the pixels as blue, green, red, alpha with no padding.
  std::vector<uint8_t> WriteImage() const;

  // Replaces this bitmap's size and pixels by a BMP image: 32-bit uncompressed
  // (top-down with a negative or zero height, bottom-up with a positive one,
  // alpha kept), 24-bit, or 1-, 4- and 8-bit with a palette (made opaque).
  // Anything else, a truncated image, or one larger than kMaxImageDimension /
  // kMaxImagePixels (bmp_io.h) fails with a readable error and leaves the bitmap as it
  // was. On success reports the whole bitmap changed. Never reads past `data`.
  Status ReadImage(std::span<const uint8_t> data);

 private:
  size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_width); }

  int m_width = 0;
  int m_height = 0;
  std::vector<Color32> m_pixels;

  Color32 m_outer_color = 0;
  Color32 m_stroke_color = 0xFFFFFFFFu;
  morvelo::DrawMode m_draw_mode = morvelo::DrawMode::Opaque;
  uint32_t m_master_alpha = 255;
  Point m_pen_pos;

  int m_change_count = 0;
  bool m_change_pending = false;
  Rect m_pending_rect;
  ChangeHandler m_change_handler;

  std::unique_ptr<DeviceCanvas> m_device_canvas;
  // Shared so this header and bitmap32.cpp need only Font's declaration; the
  // text code replaces it rather than changing a shared font in place. Mutable
  // so the const TextFont() may create the default font on first use.
  mutable std::shared_ptr<Font> m_text_font;
};

}  // namespace morvelo
