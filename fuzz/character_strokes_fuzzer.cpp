// libFuzzer target: one character's stroke data on arbitrary text; what it
// accepts is painted into a small cell and each stroke's median graded
// against it, as the teaching features do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/teaching/character_quiz.h"
#include "core/teaching/character_strokes.h"
#include "core/teaching/glyph_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto glyph = morvelo::ParseCharacterStrokes(text, "X");
  if (!glyph.ok()) return 0;
  morvelo::Bitmap32 bitmap(64, 64);
  morvelo::GlyphPainter painter;
  (void)painter.Paint(bitmap, *glyph, morvelo::StrokeRange::All(),
                      morvelo::CellTransform(-8, 4, 70), 255, 200);
  morvelo::CharacterQuiz quiz(*glyph);
  for (const morvelo::ModelStroke& stroke : glyph->Strokes) (void)quiz.Submit(stroke.Median);
  return 0;
}
