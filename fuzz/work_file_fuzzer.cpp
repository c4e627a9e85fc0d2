// libFuzzer target: the work-file reader on arbitrary packed bytes, then the
// canvas rebuild it leads to.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/documents/canvas_picture.h"
#include "core/documents/work_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto work = morvelo::LoadWorkFile(std::span<const uint8_t>(data, size));
  if (!work.ok()) return 0;
  // Keep the rebuild small enough for the fuzzer's memory limit.
  auto plan = morvelo::PlanCanvas(work->Header);
  if (!plan.ok() || int64_t(plan->Width) * plan->Height > 4096 * 4096) return 0;
  morvelo::CanvasModel canvas;
  (void)morvelo::ShowWorkOnCanvas(std::move(*work), canvas);
  return 0;
}
