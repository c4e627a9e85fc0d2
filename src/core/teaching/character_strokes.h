#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/system/result.h"
#include "core/teaching/stroke_outline.h"

namespace morvelo {

// One stroke of a model character, in the 1024 box (see BoxPoint).
struct ModelStroke {
  StrokeOutline Outline;         // the stroke's filled shape
  std::vector<BoxPoint> Median;  // its centre line in writing order, at least 2 points
};

// A model character with its strokes in the standard stroke order.
struct CharacterStrokes {
  std::string Character;  // the character as UTF-8
  std::vector<ModelStroke> Strokes;
};

// Limits on one character's data; the largest characters of the data have
// about 30 strokes in under 10 KB.
inline constexpr size_t kMaxCharacterDataBytes = size_t(1) << 20;
inline constexpr size_t kMaxCharacterStrokes = 128;

// Reads the data of one character: a JSON object with "strokes" (one SVG path
// per stroke, see ParseStrokeOutline) and "medians" (per stroke a list of
// [x, y] points), both of the same length; other keys are ignored. Fails on
// anything else, naming the problem; `character` only labels the result.
Result<CharacterStrokes> ParseCharacterStrokes(std::string_view json_text, std::string character);

}  // namespace morvelo
