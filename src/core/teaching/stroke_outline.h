#pragma once

// The outline of one stroke of a model character, as the stroke data gives
// it: an SVG path of absolute moves, lines, quadratic and cubic curves and
// closes, in the data's 1024 box.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/system/result.h"

namespace morvelo {

// A point in the 1024 box of the stroke data: x from 0 (left) to 1024 (right),
// y upwards from -124 (bottom) to 900 (top); the box's upper-left corner is
// (0, 900), its lower-right corner (1024, -124).
struct BoxPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const BoxPoint&, const BoxPoint&) = default;
};

enum class PathVerb : uint8_t { Move, Line, Quad, Cubic, Close };

// One step of a path. Move and Line use Points[0]; Quad has its control point
// in Points[0] and its end in Points[1]; Cubic has two control points and its
// end in Points[2]; Close uses none.
struct PathCommand {
  PathVerb Verb = PathVerb::Move;
  std::array<BoxPoint, 3> Points{};
};

using StrokeOutline = std::vector<PathCommand>;

// Coordinates beyond this (in box units) are refused as damaged data.
inline constexpr double kMaxOutlineCoordinate = 100'000;

// Reads SVG path data made of absolute M, L, Q, C and Z commands (numbers
// separated by blanks or commas; a command's numbers may repeat, a repeated
// M continuing as L). Fails on any other command, a missing or malformed
// number, or a coordinate past kMaxOutlineCoordinate.
Result<StrokeOutline> ParseStrokeOutline(std::string_view path_data);

}  // namespace morvelo
