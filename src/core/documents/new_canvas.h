#pragma once

#include <string>

#include "core/canvas/canvas_model.h"
#include "core/documents/work_file.h"
#include "core/documents/work_file_header.h"
#include "core/system/result.h"

namespace morvelo {

// The values of the new-canvas dialog, with the dialog's defaults (a first
// start's size boxes hold 1024 x 768 here).
struct NewCanvasOptions {
  std::string Name;                 // UTF-8
  int Width = 1024;                 // "nCanvasWidth"
  int Height = 768;                 // "nCanvasHeight"
  ColorRef CanvasColor = 0xFFFFFF;  // the colour of index 39
  uint8_t BackgroundMode = kBackgroundPlain;
  int GridRows = 4;
  int GridColumns = 8;
  int GridCellSize = 100;
  ColorRef GridColor = 255;
  uint8_t SteleLayout = kSteleVertical;
  int SteleSpacing = 100;
  ColorRef SteleColor = 0;
};

// A new work as the new-canvas action makes it.
struct NewCanvasResult {
  WorkFileHeader Header;  // the current work header
  std::string Name;       // the current work name
  CanvasPlan Plan;        // size, colour, background and size text
};

// Builds the new canvas: fills the work header from the options (16-bit and
// 8-bit fields keep the low bits, as the dialog stored them; FormatMark 0),
// rebuilds `canvas` (a grid canvas is columns x cell + 20 by rows x cell + 20)
// and draws the background. An absurd size is refused and the canvas stays
// as it was.
Result<NewCanvasResult> BuildNewCanvas(const NewCanvasOptions& options, CanvasModel& canvas);

}  // namespace morvelo
