#include "core/raster/blend.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace morvelo {
namespace {

// round(x * y / 255), computed in floating point, independently of the
// integer forms under test.
const std::array<std::array<uint8_t, 256>, 256>& MulReference() {
  static const auto table = [] {
    std::array<std::array<uint8_t, 256>, 256> t{};
    for (int x = 0; x < 256; ++x) {
      for (int y = 0; y < 256; ++y) t[x][y] = uint8_t(std::lround(x * y / 255.0));
    }
    return t;
  }();
  return table;
}

// The blending rule written out plainly: master alpha first, then a = 0 keeps
// B, a = 255 takes F, otherwise per channel mul(a, F) + mul(255 - a, B) with
// B's alpha byte.
Color32 ReferenceBlend(Color32 f, Color32 b, int master) {
  const auto& mul = MulReference();
  int a = int(f >> 24);
  if (master < 255) a = mul[master][a];
  if (a == 0) return b;
  if (a == 255) return f;
  Color32 out = b & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int fc = int(f >> shift) & 0xFF;
    const int bc = int(b >> shift) & 0xFF;
    out |= Color32(mul[a][fc] + mul[255 - a][bc]) << shift;
  }
  return out;
}

std::string LevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar:
      return "scalar";
    case SimdLevel::Sse41:
      return "sse4.1";
    case SimdLevel::Avx2:
      return "avx2";
  }
  return "?";
}

TEST(MulDiv255, MatchesRoundedQuotientForEveryPair) {
  const auto& mul = MulReference();
  for (uint32_t x = 0; x < 256; ++x) {
    for (uint32_t y = 0; y < 256; ++y) ASSERT_EQ(MulDiv255(x, y), mul[x][y]) << x << " " << y;
  }
}

TEST(BlendPixel, KnownValues) {
  struct Row {
    Color32 f, b;
    uint32_t master;
    Color32 expected;
  } rows[] = {
      {0xFFFF0000u, 0xFFFFFFFFu, 80, 0xFFFFAFAFu},   // 255 - mul(80, 255) = 175
      {0x00123456u, 0xFF808080u, 255, 0xFF808080u},  // transparent source: no change
      {0xFF123456u, 0x00000000u, 255, 0xFF123456u},  // opaque: all four bytes
      {0xFF123456u, 0x11000000u, 0, 0x11000000u},    // master alpha 0
      {0x80FF0000u, 0x40000000u, 255, 0x40800000u},  // half red over black keeps B's alpha
  };
  for (const Row& r : rows)
    EXPECT_EQ(BlendPixel(r.f, r.b, r.master), r.expected) << std::hex << r.f;
}

TEST(BlendPixel, MasterAlphaScalesSourceAlpha) {
  const Color32 b = 0xC0204060u;
  for (uint32_t master = 0; master < 256; ++master) {
    for (uint32_t a = 0; a < 256; ++a) {
      const Color32 f = (a << 24) | 0xE01080u;
      ASSERT_EQ(BlendPixel(f, b, master), ReferenceBlend(f, b, int(master))) << master << " " << a;
    }
  }
}

TEST(SimdLevels, ScalarAlwaysAndBestIsSupported) {
  const std::vector<SimdLevel> levels = SupportedSimdLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), SimdLevel::Scalar);
  EXPECT_EQ(levels.back(), BestSimdLevel());
}

// Every (alpha, source channel, destination channel) combination through
// every form (the scalar form is BlendPixel itself): each row holds all
// (source, destination) pairs for one alpha, each channel with its own
// permutation of the values so a channel mix-up shows; the odd row length
// leaves a tail for the scalar remainder of the vector forms.
TEST(BlendRow, EveryFormExhaustiveAgainstPlainRule) {
  const std::vector<SimdLevel> levels = SupportedSimdLevels();
  std::vector<Color32> src(65536 + 5), original(src.size()), expected(src.size()), dst;
  for (uint32_t a = 0; a < 256; ++a) {
    for (size_t i = 0; i < src.size(); ++i) {
      const uint32_t fv = (i >> 8) & 0xFF, bv = i & 0xFF;
      src[i] = (a << 24) | (fv << 16) | ((255 - fv) << 8) | (fv ^ 0x5A);
      original[i] = 0x37000000u | (bv << 16) | ((255 - bv) << 8) | (bv ^ 0xA5);
      expected[i] = ReferenceBlend(src[i], original[i], 255);
    }
    for (SimdLevel level : levels) {
      dst = original;
      BlendRowWith(level, src.data(), dst.data(), int(src.size()));
      // One comparison per row: a per-pixel assertion would dominate the run.
      ASSERT_TRUE(dst == expected) << LevelName(level) << ", alpha " << a;
    }
  }
}

// Random rows mixing runs of transparent, opaque and partial pixels, as
// layers hold them, under several master alphas, lengths and offsets (which
// move the aligned part of the streaming form), in both store forms.
TEST(BlendRow, EveryFormMatchesScalarOnRandomRows) {
  std::mt19937 rng(1234);
  const uint32_t masters[] = {0, 1, 80, 128, 254, 255};
  for (SimdLevel level : SupportedSimdLevels()) {
    for (RowStore store : {RowStore::Cached, RowStore::Streaming}) {
      SCOPED_TRACE(LevelName(level) + (store == RowStore::Streaming ? " streaming" : ""));
      for (int trial = 0; trial < 300; ++trial) {
        const int length = int(rng() % 100);
        const int offset = int(rng() % 8);
        std::vector<Color32> src(size_t(length + offset)), dst(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
          // Runs of 8 share an alpha kind most of the time, so whole vectors
          // take the opaque and transparent shortcuts too.
          const uint32_t kind = (rng() % 8 == 0) ? rng() % 3 : (i / 8 + uint32_t(trial)) % 3;
          const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
          src[i] = (alpha << 24) | (rng() & 0xFFFFFF);
          dst[i] = rng();
        }
        for (uint32_t master : masters) {
          std::vector<Color32> expected = dst, actual = dst;
          for (size_t i = size_t(offset); i < src.size(); ++i) {
            expected[i] = BlendPixel(src[i], dst[i], master);
          }
          BlendRowWith(level, src.data() + offset, actual.data() + offset, length, master, store);
          ASSERT_EQ(actual, expected) << "trial " << trial << " master " << master;
        }
      }
    }
  }
}

TEST(TransparentRow, EveryFormKeysOnAllThirtyTwoBits) {
  std::mt19937 rng(99);
  const Color32 key = 0xFF000000u;
  // Candidates that differ from the key in one byte only, and the key itself.
  const Color32 candidates[] = {key, 0x00000000u, 0xFF000001u, 0xFE000000u, 0xFFFF0000u};
  for (SimdLevel level : SupportedSimdLevels()) {
    SCOPED_TRACE(LevelName(level));
    for (int trial = 0; trial < 300; ++trial) {
      const int length = int(rng() % 70);
      std::vector<Color32> src(static_cast<size_t>(length)), dst(src.size());
      for (size_t i = 0; i < src.size(); ++i) {
        const bool run_of_keys = ((i / 8) + size_t(trial)) % 3 == 0;
        src[i] = run_of_keys ? key : candidates[rng() % 5];
        dst[i] = rng();
      }
      std::vector<Color32> expected = dst;
      for (size_t i = 0; i < src.size(); ++i) {
        if (src[i] != key) expected[i] = src[i];
      }
      TransparentRowWith(level, src.data(), dst.data(), length, key);
      ASSERT_EQ(dst, expected) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace morvelo
