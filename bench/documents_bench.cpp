// Saving, loading and previewing a realistic work: a 2480 x 1754 canvas (A4
// at 300 dpi) with a light paper texture (±3 noise on the canvas colour), the
// practice grid and brush strokes, flattened as a save flattens it.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/documents/backgrounds.h"
#include "core/documents/canvas_picture.h"
#include "core/documents/image_export.h"
#include "core/documents/work_file.h"
#include "core/documents/zlib_stream.h"
#include "core/raster/device_canvas.h"

namespace {

using namespace morvelo;

// The canvas is A4 at 300 dpi, so each flattened picture is 2480 × 1754 × 4 ≈ 17.4 MB before
// packing.
constexpr int kWidth = 2480;
constexpr int kHeight = 1754;
constexpr ColorRef kPaper = 0xE6F0F5;  // warm white as a ColorRef

// Built once by Work() and shared by every benchmark here. `unpacked` is both the zlib baselines'
// input and the byte count their throughput is reported against.
struct BenchWork {
  WorkFileHeader header;
  Bitmap32 picture;
  std::vector<uint8_t> unpacked;  // header + BMP, what zlib packs
  std::vector<uint8_t> packed;    // our work file
};

// The function-local static is initialised on the first call, before any timed loop runs, so
// drawing, texturing and packing never count towards a benchmark.
const BenchWork& Work() {
  static const BenchWork work = [] {
    BenchWork w;
    CanvasModel canvas;
    (void)canvas.SetupCanvas(kWidth, kHeight, kPaper);
    DrawGridBackground(canvas.BackgroundLayer().Bitmap(), 17, 24, 100, 255);
    // These header fields repeat the DrawGridBackground arguments (17 rows, 24 columns, cell 100,
    // colour 255), so change both together or the saved header will describe a different grid than
    // the one drawn.
    w.header.BackgroundMode = kBackgroundGrid;
    w.header.GridRows = 17;
    w.header.GridColumns = 24;
    w.header.GridCellSize = 100;
    w.header.GridColor = 255;
    // Brush strokes: wavy lines of changing width in black ink.
    DeviceCanvas& ink = canvas.DrawingLayer().Bitmap().Canvas();
    ink.Pen().SetColor(1);
    // A fixed seed makes every run draw the same strokes and the same noise, so file sizes and
    // timings compare between runs.
    std::mt19937 random(11);
    for (int stroke = 0; stroke < 120; ++stroke) {
      int x = int(random() % kWidth);
      int y = int(random() % kHeight);
      ink.MoveTo(x, y);
      for (int step = 0; step < 30; ++step) {
        ink.Pen().SetWidth(4 + int(random() % 14));
        x += int(random() % 41) - 20;
        // The step is −12..+28 against x's −20..+20, so strokes drift downward by about 8 pixels a
        // step.
        y += int(random() % 41) - 12;
        ink.LineTo(x, y);
      }
    }
    w.picture = RenderCanvasPicture(canvas);
    // Paper texture: ±3 on each channel where the paper shows.
    for (int y = 0; y < kHeight; ++y) {
      Color32* row = w.picture.ScanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        // The noise is drawn before the skip test, so every pixel consumes one random number
        // whether or not it is changed.
        const int noise = int(random() % 7) - 3;
        const Color32 c = row[x];
        // Only pixels whose bits 16–23 are at least 200 get noise; ink and grid pixels are darker
        // there and stay untouched.
        if (((c >> 16) & 0xFF) < 200) continue;  // ink and grid lines stay
        auto channel = [&](int shift) {
          // The clamp keeps a channel of 254 plus 3 at 255 instead of carrying into the next
          // channel.
          return uint32_t(std::clamp(int((c >> shift) & 0xFF) + noise, 0, 255)) << shift;
        };
        // Alpha is forced to opaque and each channel gets the same noise offset.
        row[x] = 0xFF000000u | channel(16) | channel(8) | channel(0);
      }
    }
    // The header record followed by the image bytes is the buffer the zlib baselines compress.
    const auto record = w.header.Serialize();
    const auto image = w.picture.WriteImage();
    w.unpacked.assign(record.begin(), record.end());
    w.unpacked.insert(w.unpacked.end(), image.begin(), image.end());
    w.packed = *PackWorkFile(w.header, "作品", kPaper, w.picture);
    return w;
  }();
  return work;
}

void BM_WorkSave_Morvelo(benchmark::State& state) {
  const BenchWork& work = Work();
  size_t size = 0;
  for (auto _ : state) {
    auto packed = PackWorkFile(work.header, "作品", kPaper, work.picture);
    size = packed->size();
    benchmark::DoNotOptimize(packed->data());
  }
  state.counters["file_bytes"] = double(size);
  // Throughput counts uncompressed bytes, so our save and plain zlib report comparable rates.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.unpacked.size()));
}
BENCHMARK(BM_WorkSave_Morvelo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkSave_Zlib9(benchmark::State& state) {
  const BenchWork& work = Work();
  // compressBound gives the worst-case output size, so compress2 never runs out of room.
  std::vector<uint8_t> out(compressBound(uLong(work.unpacked.size())));
  uLongf size = 0;
  for (auto _ : state) {
    // compress2 overwrites `size` with the compressed length, so it is reset to the buffer's
    // capacity on every pass.
    size = uLongf(out.size());
    compress2(out.data(), &size, work.unpacked.data(), uLong(work.unpacked.size()), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["file_bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.unpacked.size()));
}
BENCHMARK(BM_WorkSave_Zlib9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkLoad_Morvelo(benchmark::State& state) {
  const BenchWork& work = Work();
  for (auto _ : state) {
    auto loaded = LoadWorkFile(work.packed);
    if (!loaded.ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded->Picture.Bits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.unpacked.size()));
}
BENCHMARK(BM_WorkLoad_Morvelo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkLoad_Zlib(benchmark::State& state) {
  const BenchWork& work = Work();
  std::vector<uint8_t> out(work.unpacked.size());
  for (auto _ : state) {
    // uncompress likewise overwrites `size`, so it is reset each pass to the full unpacked length.
    uLongf size = uLongf(out.size());
    uncompress(out.data(), &size, work.packed.data(), uLong(work.packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.unpacked.size()));
}
BENCHMARK(BM_WorkLoad_Zlib)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegPreview_Morvelo(benchmark::State& state) {
  const BenchWork& work = Work();
  for (auto _ : state) {
    auto jpeg = EncodeJpeg(work.picture);
    benchmark::DoNotOptimize(jpeg->data());
  }
}
BENCHMARK(BM_JpegPreview_Morvelo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegPreview_Direct(benchmark::State& state) {
  const BenchWork& work = Work();
  for (auto _ : state) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    // JCS_EXT_BGRX reads each 4-byte pixel as B, G, R and an ignored byte, which matches
    // 0xAARRGGBB stored little-endian, so no conversion pass is needed.
    info.in_color_space = JCS_EXT_BGRX;
    // jpeg_set_defaults reads in_color_space, so it must follow the colour-space assignment.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      // libjpeg's row type is non-const, but jpeg_write_scanlines only reads the row.
      JSAMPROW row = reinterpret_cast<JSAMPROW>(
          const_cast<Color32*>(work.picture.ScanLine(int(info.next_scanline))));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    benchmark::DoNotOptimize(data);
    // jpeg_mem_dest allocated this buffer, so each pass frees it with free.
    std::free(data);
  }
}
BENCHMARK(BM_JpegPreview_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
