// libFuzzer target: the stroke-file reader on arbitrary text; what it
// accepts is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/drawing/stroke_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto strokes = morvelo::ParseStrokeFile(text);
  if (!strokes.ok()) return 0;
  auto written = morvelo::FormatStrokeFile(*strokes);
  if (!written.ok()) std::abort();
  auto again = morvelo::ParseStrokeFile(*written);
  if (!again.ok() || again->size() != strokes->size()) std::abort();
  for (size_t s = 0; s < strokes->size(); ++s) {
    const auto& a = (*strokes)[s].Points;
    const auto& b = (*again)[s].Points;
    if (a.size() != b.size()) std::abort();
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].TimeMs != b[i].TimeMs ||
          a[i].Pressure != b[i].Pressure)
        std::abort();
  }
  return 0;
}
