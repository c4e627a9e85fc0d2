#pragma once

// Stroke files: recorded pointer strokes as JSON, for replaying writing
// headless (drawing, grading) and for recording it.
//
//   {"strokes": [{"source": "mouse" | "pen" | "touch",
//                 "points": [[t_ms, x, y, pressure], ...]}, ...]}
//
// x and y are canvas pixels (floating point, y downwards), t_ms milliseconds
// (any origin, never decreasing within a stroke). The pressure is 0 to 1 and
// required for a pen; for mouse and touch it may be left out ([t_ms, x, y]),
// and is ignored when given. Other keys are ignored.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/input_point.h"
#include "core/system/result.h"

namespace morvelo {

// One stroke as the pointer wrote it: from press to release.
struct RecordedStroke {
  PointerSource Source = PointerSource::Mouse;
  // Every point has Source set to the stroke's source and Buttons to
  // kButtonLeft (the button, pen tip or finger is down); Pressure is set for
  // pen strokes only; tilt is 0.
  std::vector<InputPoint> Points;
};

// Limits that keep a bad or hostile file from taking unbounded memory or
// time. Reading streams the text into points (about 64 bytes each while a
// stroke is read), so a file at the caps takes well under 200 MB.
inline constexpr size_t kMaxStrokeFileBytes = size_t(16) << 20;
inline constexpr size_t kMaxStrokeFilePoints = 1'000'000;  // all strokes together
inline constexpr size_t kMaxStrokeFileStrokes = 100'000;
inline constexpr double kMaxStrokeCoordinate = 1'000'000;  // |x| and |y|, canvas pixels
inline constexpr double kMaxStrokeTimeMs = 1e12;           // |t_ms|

// Reads the strokes from the text of a stroke file. Fails with a message that
// names the problem and where it is (not JSON, a wrong type, a missing field,
// a coordinate that is out of range, too many points...).
Result<std::vector<RecordedStroke>> ParseStrokeFile(std::string_view text);

// Reads a stroke file from disk (at most kMaxStrokeFileBytes).
Result<std::vector<RecordedStroke>> ReadStrokeFile(const std::string& path);

// The text of a stroke file holding `strokes`, one stroke per line. Numbers
// are written in their shortest exact form, so ParseStrokeFile gives the same
// points back (positions, times, pen pressures). Fails when a value is not
// finite or out of the readable range.
Result<std::string> FormatStrokeFile(std::span<const RecordedStroke> strokes);

// Writes FormatStrokeFile's text to `path` through a temporary file beside
// it, so an existing file is replaced whole or not at all.
Status WriteStrokeFile(const std::string& path, std::span<const RecordedStroke> strokes);

}  // namespace morvelo
