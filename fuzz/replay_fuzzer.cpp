// libFuzzer target: drawing-command replay on arbitrary command bytes over a
// small canvas.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/documents/headless_canvas.h"
#include "core/documents/import_draw_layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvelo::HeadlessCanvas canvas;
  (void)canvas.Setup(64, 48, 0xFFFFFF);
  morvelo::ReplayDrawCommands(std::span<const uint8_t>(data, size),
                              morvelo::ReplayTargetOf(canvas));
  (void)canvas.Render();
  return 0;
}
