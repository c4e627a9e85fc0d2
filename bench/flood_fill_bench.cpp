// Border-mode flood fill of the device canvas against OpenCV's floodFill and
// a plain memset, all filling the same 3840 x 2160 region enclosed by a
// one-pixel border.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/device_canvas.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr uint32_t kBorder = 0xFFFFFFFFu;  // white
constexpr uint32_t kInside = 0xFF000000u;  // black

// Opaque black with a white frame around the edge.
void DrawFramedRegion(uint32_t* pixels) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
      pixels[size_t(y) * kWidth + size_t(x)] = edge ? kBorder : kInside;
    }
  }
}

int64_t RegionPixels() { return int64_t(kWidth - 2) * int64_t(kHeight - 2); }

void BM_FloodFill_Morvelo(benchmark::State& state) {
  morvelo::Bitmap32 bitmap(kWidth, kHeight);
  DrawFramedRegion(bitmap.Bits());
  morvelo::DeviceCanvas& canvas = bitmap.Canvas();
  // The border mode fills whatever is not white, so every pass refills the
  // whole region, alternating the colour to keep the work honest.
  morvelo::ColorRef colours[2] = {0x0000FF, 0x00FF00};
  int pass = 0;
  for (auto _ : state) {
    canvas.Brush().SetColor(colours[pass++ & 1]);
    benchmark::DoNotOptimize(canvas.FloodFill(kWidth / 2, kHeight / 2, 0xFFFFFF));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RegionPixels());
}
BENCHMARK(BM_FloodFill_Morvelo)->Unit(benchmark::kMillisecond);

void BM_FloodFill_OpenCV(benchmark::State& state) {
  // Same bytes viewed as one 32-bit channel: OpenCV fills the 4-connected
  // pixels equal to the seed's value, which here is the same region.
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  DrawFramedRegion(pixels.data());
  cv::Mat image(kHeight, kWidth, CV_32SC1, pixels.data());
  const int colours[2] = {int(0xFFFF0000u), int(0xFF00FF00u)};
  int pass = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cv::floodFill(image, cv::Point(kWidth / 2, kHeight / 2),
                                           cv::Scalar(colours[pass++ & 1]), nullptr, cv::Scalar(),
                                           cv::Scalar(), 4));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RegionPixels());
}
BENCHMARK(BM_FloodFill_OpenCV)->Unit(benchmark::kMillisecond);

// Writing the region's bytes and nothing else: the floor for any fill.
void BM_Memset(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    std::memset(pixels.data(), 0x5A, size_t(RegionPixels()) * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RegionPixels());
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

}  // namespace
