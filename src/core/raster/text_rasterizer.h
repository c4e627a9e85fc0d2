#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// Character sets a font may ask for, numbered as work files and courseware
// store them.
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kGB2312Charset = 134;

// Screen resolution that turns point sizes into pixels.
inline constexpr int kPixelsPerInch = 96;

// A font as the drawing code names it; the text rasteriser matches it to an
// installed face.
struct Font {
  std::string Name = "宋体";  // face name, UTF-8
  int Size = 9;               // in points; see PixelHeight
  ColorRef Color = 0;         // text colour (black)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t Charset = kDefaultCharset;

  // The character height in pixels: Size points at kPixelsPerInch, rounded
  // to nearest (9 points are 12 pixels).
  int PixelHeight() const { return (Size * kPixelsPerInch + (Size >= 0 ? 36 : -36)) / 72; }

  friend bool operator==(const Font&, const Font&) = default;
};

// One line of text rendered to coverage: 0 leaves the pixel as it was, 255
// covers it with the text colour.
struct TextMask {
  int Width = 0;
  int Height = 0;
  // Position of the mask's top-left pixel relative to the line's top-left
  // corner (the point passed to WriteText); may be negative for glyphs that
  // reach left of or above the line box.
  int OffsetX = 0;
  int OffsetY = 0;
  std::vector<uint8_t> Coverage;  // Width * Height, row-major, top row first
};

// Size of a line's box in pixels: advance width and line height.
struct TextExtent {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// Renders and measures single lines of text. The core draws text only through
// this interface; the application and the command-line tool install a
// font-engine implementation at start. Implementations must be usable from
// the user-interface thread (the only one that draws).
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // The coverage of one line of `utf8` (no line breaks expected) in `font`;
  // the font's colour is ignored here. An empty text gives an empty mask.
  virtual TextMask RenderLine(const Font& font, std::string_view utf8) const = 0;
  // The line's box: its advance width and its line height (for an empty text
  // the width is 0 and the height the font's line height).
  virtual TextExtent MeasureLine(const Font& font, std::string_view utf8) const = 0;
};

// Installs the process-wide text rasteriser (null removes it) and returns the
// previous one. Without one, text output draws nothing and line heights fall
// back to the font's pixel height.
std::shared_ptr<TextRasterizer> SetTextRasterizer(std::shared_ptr<TextRasterizer> rasterizer);
// The installed text rasteriser, or null.
std::shared_ptr<TextRasterizer> ActiveTextRasterizer_or_null();

}  // namespace morvelo
