#include "core/documents/new_canvas.h"

#include <algorithm>

#include "core/documents/backgrounds.h"

namespace morvelo {

Result<NewCanvasResult> BuildNewCanvas(const NewCanvasOptions& options, CanvasModel& canvas) {
  NewCanvasResult result;
  WorkFileHeader& h = result.Header;
  // A size of 0 or below typed into the dialog becomes 1.
  h.CanvasWidth = std::max(options.Width, 1);
  h.CanvasHeight = std::max(options.Height, 1);
  h.CanvasColor = options.CanvasColor;
  h.NoResave = 0;
  h.BackgroundMode = options.BackgroundMode;
  h.SteleLayout = options.SteleLayout;
  h.SteleSpacing = uint16_t(options.SteleSpacing);
  h.SteleColor = options.SteleColor;
  h.GridRows = uint16_t(options.GridRows);
  h.GridColumns = uint16_t(options.GridColumns);
  h.GridCellSize = uint16_t(options.GridCellSize);
  h.GridColor = options.GridColor;
  // The whole field is cleared, so no tail of an older, longer name stays
  // behind a shorter new one.
  h.SetWorkNameUtf8(options.Name);
  h.FormatMark = 0;
  result.Name = options.Name;

  auto plan = PlanCanvas(h);
  MORVELO_TRY(plan);
  result.Plan = *plan;
  MORVELO_TRY(canvas.SetupCanvas(plan->Width, plan->Height, plan->Color));
  DrawHeaderBackground(canvas.BackgroundLayer().Bitmap(), h);
  return result;
}

}  // namespace morvelo
