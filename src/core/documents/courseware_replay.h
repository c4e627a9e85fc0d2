#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/canvas/canvas_model.h"
#include "core/documents/courseware_file.h"
#include "core/documents/work_file.h"
#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// The dashed selection frame of the region tools as a replay leaves it
// (left, top, right, bottom); the window shows it over the canvas.
struct ReplaySelection {
  Rect Box;
  bool Visible = false;
};

// What a replay of drawing commands draws into: the drawing layer's bitmap,
// the floating layer (its bitmap, placement and visibility) and the
// selection frame. Every pointer must be set.
struct ReplayTarget {
  Bitmap32* Drawing = nullptr;
  BitmapLayer* Floating = nullptr;
  ReplaySelection* Selection = nullptr;
};

// The replay target of a canvas, with the selection frame kept in
// `selection`. The canvas must have been set up.
ReplayTarget ReplayTargetOf(CanvasModel& canvas, ReplaySelection& selection);

// Payload size in bytes of a drawing-command record by its opcode byte.
int CommandPayloadSize(uint8_t opcode);

// Replays a page's drawing commands: records of a 4-byte opcode (only its
// first byte counts) and a payload of the opcode's size, little-endian. A
// record cut by the end is replayed with zeros for the missing bytes. A
// colour index above 39 uses index 39. Unknown opcodes and unused payloads
// are skipped by their sizes. A command that fails is skipped, as are
// commands asking for absurd sizes (a floating piece larger than any canvas,
// a font above 1000 points).
void ReplayDrawCommands(std::span<const uint8_t> commands, const ReplayTarget& target);

// A courseware page imported as the new work.
struct ImportedPage {
  // The current work header of the imported work.
  WorkFileHeader Header;
  // The work name: the page title, trimmed (UTF-8).
  std::string Name;
  // The canvas that was built.
  CanvasPlan Plan;
  // The selection frame the page's commands left.
  ReplaySelection Selection;
};

// Imports `page` as the import dialog does: parses it when needed, builds a
// canvas of the page's size in its table colour (an index above 39 uses 39),
// and replays its drawing commands onto the drawing layer. On failure (a
// damaged page, an absurd size) the canvas is as it was.
Result<ImportedPage> ImportCoursewarePage(CoursewarePage& page, CanvasModel& canvas);

}  // namespace morvelo
