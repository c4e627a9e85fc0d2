#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// A plain copy of a 3840 x 2160 32-bit layer: the bandwidth every transfer of a
// layer is measured against.
static void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = size_t{3840} * 2160 * 4;
  std::vector<unsigned char> src(bytes, 0x80), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy);

BENCHMARK_MAIN();
