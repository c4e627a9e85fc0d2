// Every damaged or hostile file kept under tests/data/<format>/malformed/
// (including inputs that once crashed a fuzzer) must give an error, never a
// crash or a runaway allocation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_file.h"
#include "core/documents/courseware_replay.h"
#include "core/documents/work_file.h"

namespace morvelo {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(MORVELO_TEST_DATA) / folder))
    files.push_back(entry.path());
  return files;
}

TEST(Malformed, WorkFilesAreRefused) {
  const auto files = FilesIn("vnlf/malformed");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    auto work = OpenWorkFile(file.string());
    EXPECT_FALSE(work.ok()) << file;
  }
}

TEST(Malformed, CoursewareFilesFailToLoadParseOrImport) {
  const auto files = FilesIn("vnl/malformed");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    CoursewareFile list;
    auto count = list.LoadFromFile(file.string());
    bool failed = !count.ok();
    for (size_t i = 0; !failed && i < list.Pages.size(); ++i) {
      CanvasModel canvas;
      failed = !ImportCoursewarePage(list.Pages[i], canvas).ok();
    }
    EXPECT_TRUE(failed) << file;
  }
}

}  // namespace
}  // namespace morvelo
