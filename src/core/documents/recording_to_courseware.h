#pragma once

// A recording turned into a courseware page's drawing commands, so that the
// import redraws the work's writing in its order. Line commands are drawn
// without anti-aliasing in whole-pixel widths and table colours: the page
// redraws the ink closely, not pixel for pixel.

#include <functional>
#include <string>
#include <vector>

#include "core/documents/courseware_writer.h"
#include "core/recording/recording.h"
#include "core/system/result.h"

namespace morvelo {

// The ink width (pixels) at each point of a stroke, as its tool draws it.
using StrokeWidthModel = std::function<std::vector<float>(const StrokeStep& stroke)>;

// The widths the tools give from the recorded pressure, after the stroke's
// pressure curve, as raw pen pressure r = round(p x 2047): the medium brush
// r / 100, the small brush r / 200, the fountain pen the pen size plus
// r / 680 (whole pixels), the pencil the pen size plus r / 2047. Points
// without pressure count as half pressure for the brushes (the width of a
// moderate hand) and as none for the pens. The airbrush gives the width of
// its spray, the eraser its square.
std::vector<float> ToolStrokeWidths(const StrokeStep& stroke);

// The drawing commands of `recording`'s steps, in order:
// - a stroke: a move to its first point, then a line to each next point
//   (repeated points skipped, a press without movement a dot) with the
//   width at its end, split into shorter lines where the width changes by
//   more than a pixel; the eraser as its squares at the moves;
// - lines, rectangles and circles as the line and shape commands
//   (hatched fills as outlines), library shapes as the outlines of their
//   figures, text, clear screen, area clear and area move as theirs;
// - courseware page commands as they were.
// Colour fills have no command and are left out, as is a starting picture.
std::vector<uint8_t> CoursewareCommandsFromRecording(
    const Recording& recording, const StrokeWidthModel& widths = ToolStrokeWidths);

// A courseware page for a work: its name, its recording's canvas (the
// canvas colour as the nearest table colour), its commands, and a
// thumbnail of `picture` (the finished work; empty for none).
Result<CoursewarePageContent> CoursewarePageFromWork(
    const std::string& name, const Recording& recording, const Bitmap32& picture,
    const StrokeWidthModel& widths = ToolStrokeWidths);

}  // namespace morvelo
