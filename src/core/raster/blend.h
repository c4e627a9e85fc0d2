#pragma once

// Pixel combination rules and the row kernels that bitmap transfers and the
// layer stack compose with. Every kernel exists in a scalar form and, on
// x86-64, in SSE4.1 and AVX2 forms picked once per process from the running
// processor; all forms give bit-identical results.

#include <cstdint>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// x * y / 255 rounded to the nearest integer, for x and y in 0..255. Exact for
// every pair (the quotient is never exactly halfway, as 255 is odd).
inline constexpr uint32_t MulDiv255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Blends source pixel `f` over destination pixel `b` by the bitmap blending
// rule: the source alpha a is first scaled by `master_alpha` when that is below
// 255; a = 0 keeps `b`; a = 255 gives `f` (all four bytes); otherwise red,
// green and blue become mul(a, F) + mul(255 - a, B) and the alpha byte of `b`
// is kept.
inline constexpr Color32 BlendPixel(Color32 f, Color32 b, uint32_t master_alpha = 255) {
  uint32_t a = f >> 24;
  if (master_alpha < 255) a = MulDiv255(master_alpha, a);
  if (a == 0) return b;
  if (a == 255) return f;
  const uint32_t na = 255 - a;
  const uint32_t r = MulDiv255(a, (f >> 16) & 0xFF) + MulDiv255(na, (b >> 16) & 0xFF);
  const uint32_t g = MulDiv255(a, (f >> 8) & 0xFF) + MulDiv255(na, (b >> 8) & 0xFF);
  const uint32_t bl = MulDiv255(a, f & 0xFF) + MulDiv255(na, b & 0xFF);
  return (b & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

// The instruction-set forms the row kernels come in.
enum class SimdLevel { Scalar = 0, Sse41 = 1, Avx2 = 2 };

// The best form the running processor supports; the dispatching kernels below
// use it.
SimdLevel BestSimdLevel();

// Every form the running processor supports, Scalar first. Used by the tests
// to check each fast form against the scalar one.
std::vector<SimdLevel> SupportedSimdLevels();

// How a row kernel writes: Cached for destinations that are read again soon
// (or small), Streaming for transfers far larger than the caches, where
// opaque runs bypass the caches. Both give the same pixels.
enum class RowStore { Cached, Streaming };

// Blends `count` source pixels over `count` destination pixels, pixel by pixel
// with BlendPixel. `src` and `dst` must not overlap unless they are equal.
void BlendRow(const Color32* src, Color32* dst, int count, uint32_t master_alpha = 255,
              RowStore store = RowStore::Cached);

// Writes each source pixel that differs from `key` in any of its 32 bits over
// the destination pixel; pixels equal to `key` leave the destination as it was.
void TransparentRow(const Color32* src, Color32* dst, int count, Color32 key);

// Copies `count` pixels unchanged (the DrawMode::Opaque rule). The ranges may overlap.
void OpaqueRow(const Color32* src, Color32* dst, int count);

// The same kernels in one chosen form; `level` must be one that the running
// processor supports (SupportedSimdLevels()).
void BlendRowWith(SimdLevel level, const Color32* src, Color32* dst, int count,
                  uint32_t master_alpha = 255, RowStore store = RowStore::Cached);
void TransparentRowWith(SimdLevel level, const Color32* src, Color32* dst, int count, Color32 key);

}  // namespace morvelo
