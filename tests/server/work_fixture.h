#pragma once

// Works made for the server's tests and benchmarks: a real work file and a
// real JPEG preview of a generated picture.

#include <cstdint>
#include <string>

namespace morvelo::server::testing {

struct WorkFixture {
  std::string Work;     // the .vnlf bytes
  std::string Preview;  // the JPEG bytes
};

// A `width` × `height` picture: smooth strokes, plus pseudo-random noise in
// a share `noise` (0 to 1) of the pixels, which makes the packed work larger
// (noise 1 packs to about 3 bytes a pixel). `seed` varies the picture.
WorkFixture MakeWorkFixture(int width, int height, double noise = 0, uint32_t seed = 1);

}  // namespace morvelo::server::testing
