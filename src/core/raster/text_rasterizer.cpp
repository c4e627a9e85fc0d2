/*
 * Keeps the process-wide text rasteriser in a function-local static shared pointer:
 * SetTextRasterizer swaps a new one in and returns the previous one, and
 * ActiveTextRasterizer_or_null reads it.
 */
#include "core/raster/text_rasterizer.h"

#include <utility>

namespace morvelo {

namespace {

std::shared_ptr<TextRasterizer>& Installed() {
  static std::shared_ptr<TextRasterizer> rasterizer;
  return rasterizer;
}

}  // namespace

std::shared_ptr<TextRasterizer> SetTextRasterizer(std::shared_ptr<TextRasterizer> rasterizer) {
  return std::exchange(Installed(), std::move(rasterizer));
}

std::shared_ptr<TextRasterizer> ActiveTextRasterizer_or_null() { return Installed(); }

}  // namespace morvelo
