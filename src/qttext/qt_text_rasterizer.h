#pragma once

#include <QFont>

#include "core/raster/text_rasterizer.h"

namespace morvelo {

// The core's text rasteriser on Qt's font engine: real font matching and
// fallback, CJK shaping, anti-aliased coverage. Needs a QGuiApplication (the
// command-line tool makes an offscreen one) and runs on its thread.
class QtTextRasterizer final : public TextRasterizer {
 public:
  TextMask RenderLine(const Font& font, std::string_view utf8) const override;
  TextExtent MeasureLine(const Font& font, std::string_view utf8) const override;

  // The Qt font for `font`: its face name (through the substitutions), its
  // pixel height and its style.
  static QFont ToQFont(const Font& font);
};

// Maps the face names works and courseware ask for ("宋体", "楷体_GB2312",
// ...) to installed CJK faces. Safe to call more than once.
void InstallFontSubstitutions();

// Installs the substitutions and a QtTextRasterizer as the process-wide text
// rasteriser. Call once after the QGuiApplication exists.
void InstallQtTextRasterizer();

}  // namespace morvelo
