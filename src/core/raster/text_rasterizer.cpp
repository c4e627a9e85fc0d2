#include "core/raster/text_rasterizer.h"

#include <utility>

namespace morvelo {

namespace {

std::shared_ptr<TTextRasterizer>& Installed() {
  static std::shared_ptr<TTextRasterizer> rasterizer;
  return rasterizer;
}

}  // namespace

std::shared_ptr<TTextRasterizer> SetTextRasterizer(std::shared_ptr<TTextRasterizer> rasterizer) {
  return std::exchange(Installed(), std::move(rasterizer));
}

std::shared_ptr<TTextRasterizer> ActiveTextRasterizer_or_null() { return Installed(); }

}  // namespace morvelo
