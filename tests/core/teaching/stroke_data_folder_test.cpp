/*
 * Tests the stroke-data folder. It covers loading real characters from the installed data, the
 * error kind for each bad request, MissingData for a folder without its licence file, and Damaged
 * for each malformed character file. TemporaryDataFolder builds a throwaway folder seeded with the
 * licence file, and single character files are written into it. A StrokeDataFolder is then aimed
 * at that folder, either directly or through the MORVELO_STROKE_DATA variable that Locate reads.
 */
#include "core/teaching/stroke_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "stroke_data_fixture.h"

namespace morvelo {
namespace {

namespace fs = std::filesystem;

// A private data folder holding a licence file and the given files.
class TemporaryDataFolder {
 public:
  TemporaryDataFolder() {
    // The process id and a running count keep folders apart, both across concurrent test processes
    // and among several folders in one process.
    m_path = fs::temp_directory_path() /
             ("morvelo-strokes-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
    fs::create_directories(m_path);
    // Every folder starts with the licence file. MissingDataIsToldAsSuch deletes it to make the
    // folder unavailable.
    Write("ARPHICPL.TXT", "licence");
  }
  ~TemporaryDataFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_path / name, std::ios::binary) << text;
  }
  const fs::path& Path() const { return m_path; }

 private:
  static inline int s_count = 0;
  fs::path m_path;
};

TEST(StrokeDataFolderTest, ReadsTheStrokesOfCharacters) {
  const struct {
    const char* character;
    size_t strokes;
  } cases[] = {{"永", 5}, {"中", 4}, {"書", 10}, {"國", 11}, {"书", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    const CharacterStrokes model = LoadModel(c.character);
    EXPECT_EQ(model.Character, c.character);
    ASSERT_EQ(model.Strokes.size(), c.strokes);
    for (const ModelStroke& stroke : model.Strokes) {
      EXPECT_GE(stroke.Median.size(), 2u);
      ASSERT_FALSE(stroke.Outline.empty());
      EXPECT_EQ(stroke.Outline.front().Verb, PathVerb::Move);
      for (const BoxPoint& p : stroke.Median) {
        // Median points lie in the data's coordinate box: X from 0 to 1024 and Y from -124 to 900.
        EXPECT_TRUE(p.X >= 0 && p.X <= 1024 && p.Y >= -124 && p.Y <= 900) << p.X << "," << p.Y;
      }
    }
  }
  // 永 begins with the dot at the top, written downwards to the right.
  const CharacterStrokes yong = LoadModel("永");
  ASSERT_FALSE(yong.Strokes.empty());
  // In this data Y grows upwards, so the dot written downwards starts at a larger Y than it ends.
  EXPECT_LT(yong.Strokes[0].Median.front().X, yong.Strokes[0].Median.back().X);
  EXPECT_GT(yong.Strokes[0].Median.front().Y, yong.Strokes[0].Median.back().Y);
}

TEST(StrokeDataFolderTest, TellsWhyACharacterCannotBeHad) {
  const StrokeDataFolder folder = StrokeDataFolder::Locate();
  ASSERT_TRUE(folder.Available()) << "no stroke data in " << folder.Path();
  // Malformed text, whether empty, two characters, truncated or overlong UTF-8, is
  // InvalidArgument. A well-formed single character with no file, including '/' and '.', is
  // NotFound.
  const struct {
    const char* text;
    ErrorKind kind;
  } cases[] = {
      {"", ErrorKind::InvalidArgument},
      {"永中", ErrorKind::InvalidArgument},
      {"\xE6\xB0", ErrorKind::InvalidArgument},  // cut short
      {"\xC0\xAF", ErrorKind::InvalidArgument},  // overlong '/'
      {"/", ErrorKind::NotFound},
      {".", ErrorKind::NotFound},
      {"A", ErrorKind::NotFound},
      {"\xEE\x80\x80", ErrorKind::NotFound},  // U+E000, private use
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto strokes = folder.Load(c.text);
    ASSERT_FALSE(strokes.ok());
    EXPECT_EQ(strokes.error().kind, c.kind);
    EXPECT_FALSE(strokes.error().message.empty());
  }
}

TEST(StrokeDataFolderTest, MissingDataIsToldAsSuch) {
  TemporaryDataFolder empty;
  fs::remove(empty.Path() / "ARPHICPL.TXT");
  // The variable is restored straight after Locate, so later tests find their usual data. Locate
  // reads it at the moment of the call.
  const char* before = std::getenv("MORVELO_STROKE_DATA");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("MORVELO_STROKE_DATA", empty.Path().c_str(), 1);
  const StrokeDataFolder folder = StrokeDataFolder::Locate();
  if (before != nullptr) {
    ::setenv("MORVELO_STROKE_DATA", saved.c_str(), 1);
  } else {
    ::unsetenv("MORVELO_STROKE_DATA");
  }
  EXPECT_EQ(folder.Path(), empty.Path());
  EXPECT_FALSE(folder.Available());
  auto strokes = folder.Load("永");
  ASSERT_FALSE(strokes.ok());
  EXPECT_EQ(strokes.error().kind, ErrorKind::MissingData);
  EXPECT_NE(strokes.error().message.find("笔画数据缺失"), std::string::npos);
}

TEST(StrokeDataFolderTest, DamagedCharacterFilesAreRefused) {
  // Each text breaks one rule: not JSON, not an object, medians missing or fewer than the strokes,
  // an arc command, a one-point median, a non-numeric coordinate, a coordinate far out of range,
  // or a stroke that is not a string.
  const char* const damaged[] = {
      "not json",
      "[1, 2]",
      R"({"strokes": ["M 0 0 L 10 0 L 10 10 Z"]})",
      R"({"strokes": ["M 0 0 L 10 0 L 10 10 Z"], "medians": []})",
      R"({"strokes": ["M 0 0 A 10 0 L 10 10 Z"], "medians": [[[0, 0], [10, 10]]]})",
      R"({"strokes": ["M 0 0 L 10 0 L 10 10 Z"], "medians": [[[0, 0]]]})",
      R"({"strokes": ["M 0 0 L 10 0 L 10 10 Z"], "medians": [[[0, 0], [10, "a"]]]})",
      R"({"strokes": ["M 0 0 L 1e300 0 L 10 10 Z"], "medians": [[[0, 0], [10, 10]]]})",
      R"({"strokes": [7], "medians": [[[0, 0], [10, 10]]]})",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    TemporaryDataFolder folder;
    folder.Write("永.json", text);
    auto strokes = StrokeDataFolder(folder.Path()).Load("永");
    ASSERT_FALSE(strokes.ok());
    EXPECT_EQ(strokes.error().kind, ErrorKind::Damaged);
  }
  TemporaryDataFolder good;
  // This is a minimal file that is accepted: one stroke and one two-point median. The extra
  // radStrokes field does not cause a refusal.
  good.Write("永.json", R"({"strokes": ["M 0 0 L 10 0 L 10 10 Z"],
                           "medians": [[[0, 0], [10, 10]]], "radStrokes": [0]})");
  EXPECT_TRUE(StrokeDataFolder(good.Path()).Load("永").ok());
}

}  // namespace
}  // namespace morvelo
