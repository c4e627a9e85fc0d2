// libFuzzer target: the courseware reader on arbitrary file bytes, every
// page parsed, and the first page imported (its commands replayed).
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_file.h"
#include "core/documents/courseware_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvelo::CoursewareFile list;
  auto count = list.LoadFromStream(std::span<const uint8_t>(data, size));
  if (!count.ok()) return 0;
  for (auto& page : list.Pages) {
    (void)page.ParsePage();
    page.Clear();
  }
  if (list.Pages.empty()) return 0;
  auto& first = list.Pages[0];
  // Keep the canvas small enough for the fuzzer's memory limit.
  if (int64_t(first.PageWidth()) * first.PageHeight() > 2048 * 2048) return 0;
  morvelo::CanvasModel canvas;
  (void)morvelo::ImportCoursewarePage(first, canvas);
  return 0;
}
