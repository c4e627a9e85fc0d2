// libFuzzer target: drawing-command replay on arbitrary command bytes over a
// small canvas.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvelo::CanvasModel canvas;
  morvelo::ReplaySelection selection;
  (void)canvas.SetupCanvas(64, 48, 0xFFFFFF);
  morvelo::ReplayDrawCommands(std::span<const uint8_t>(data, size),
                              morvelo::ReplayTargetOf(canvas, selection));
  (void)morvelo::RenderCanvasPicture(canvas);
  return 0;
}
