// Layer blend: a DrawMode::Blend transfer of a 3840 x 2160 layer onto an opaque
// picture, the work the view does for every layer it composes, against pixman
// OVER on the same pixels. BM_Memcpy (bench_main.cpp) copies the same bytes.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/blend.h"

namespace {

using morvelo::Bitmap32;
using morvelo::Color32;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int64_t kLayerBytes = int64_t{kWidth} * kHeight * 4;

// The top half is opaque ink; the bottom half is partly transparent, with
// alphas spread over 1..254 like the soft edges and shadows of brush strokes.
void FillLayer(Bitmap32& layer) {
  layer.SetDimensions(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    Color32* row = layer.ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t colour = (uint32_t(x) * 2654435761u + uint32_t(y) * 40503u) & 0xFFFFFF;
      const uint32_t alpha = y < kHeight / 2 ? 255 : 1 + uint32_t(x * 7 + y * 13) % 254;
      row[x] = (alpha << 24) | colour;
    }
  }
}

void BM_LayerBlend_Morvelo(benchmark::State& state) {
  Bitmap32 layer, picture(kWidth, kHeight);
  FillLayer(layer);
  layer.SetDrawMode(morvelo::DrawMode::Blend);
  picture.FillAll(0xFFFFFFFFu);
  const morvelo::Rect all = layer.BoundsRect();
  for (auto _ : state) {
    if (!layer.TransferTo(&picture, all, all).ok()) state.SkipWithError("transfer failed");
    benchmark::DoNotOptimize(picture.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kLayerBytes);
  state.SetLabel(morvelo::BestSimdLevel() == morvelo::SimdLevel::Avx2    ? "avx2"
                 : morvelo::BestSimdLevel() == morvelo::SimdLevel::Sse41 ? "sse4.1"
                                                                         : "scalar");
}
BENCHMARK(BM_LayerBlend_Morvelo)->Unit(benchmark::kMillisecond);

void BM_LayerBlend_Pixman(benchmark::State& state) {
  Bitmap32 layer;
  FillLayer(layer);
  // pixman composes premultiplied pixels; converting is set-up, not timed.
  std::vector<uint32_t> source(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < source.size(); ++i) {
    const Color32 p = layer.Bits()[i];
    const uint32_t a = p >> 24;
    source[i] = (a << 24) | (morvelo::MulDiv255(a, (p >> 16) & 0xFF) << 16) |
                (morvelo::MulDiv255(a, (p >> 8) & 0xFF) << 8) | morvelo::MulDiv255(a, p & 0xFF);
  }
  std::vector<uint32_t> picture(source.size(), 0xFFFFFFFFu);
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, picture.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetBytesProcessed(int64_t(state.iterations()) * kLayerBytes);
}
BENCHMARK(BM_LayerBlend_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace
