/*
 * Builds a work fixture from a generated picture: a white canvas with diagonal ink bands, plus
 * pseudo-random coloured pixels at a rate set by `noise`. It packs the picture as a work file and
 * encodes it as JPEG, throwing if either step fails.
 */
#include "work_fixture.h"

#include <cmath>
#include <stdexcept>

#include "core/documents/image_export.h"
#include "core/documents/work_file.h"

namespace morvelo::server::testing {

WorkFixture MakeWorkFixture(int width, int height, double noise, uint32_t seed) {
  Bitmap32 picture;
  picture.SetDimensions(width, height);
  // The seed is mixed in so that each seed starts a different pseudo-random sequence.
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      uint32_t value = 0xFFFFFFFFu;  // white paper
      // Ink falls where (3x + 2y + 7·seed) mod 97 lies within 4 of 48; for example seed 1, x 14, y
      // 0 gives 49, which is within 1 of 48, so that pixel is ink.
      if (std::abs(int(x * 3 + y * 2 + int(seed) * 7) % 97 - 48) < 4) value = 0xFF202020u;  // ink
      // The top 24 bits of the state give a fraction in [0, 1), so noise 0 never replaces a pixel
      // and noise 1 replaces every one with an opaque random colour.
      if (double(state >> 8) / double(1 << 24) < noise) value = 0xFF000000u | (state & 0xFFFFFFu);
      picture.SetPixelUnchecked(x, y, value);
    }
  }
  WorkFileHeader header;
  header.CanvasWidth = width;
  header.CanvasHeight = height;
  header.BackgroundMode = kBackgroundPlain;
  auto packed = PackWorkFile(header, "测试作品", 0xFFFFFF, picture);
  auto jpeg = EncodeJpeg(picture);
  if (!packed.ok() || !jpeg.ok()) throw std::runtime_error("cannot make a work fixture");
  return {std::string(packed->begin(), packed->end()), std::string(jpeg->begin(), jpeg->end())};
}

}  // namespace morvelo::server::testing
