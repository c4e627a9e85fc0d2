/*
 * Exercises the stroke file format. ParseStrokeFile turns JSON text into a list of RecordedStroke,
 * or into an error whose message names the problem. FormatStrokeFile and WriteStrokeFile produce
 * that text, and ReadStrokeFile loads a path and parses it. The tests cover every source, each
 * kind of malformed input, the size and point caps, deep nesting inside ignored fields, an exact
 * round trip, and paths that are not regular files.
 */
#include "core/drawing/stroke_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace morvelo {
namespace {

TEST(StrokeFileTest, ReadsStrokesOfEverySource) {
  // A point is [time, x, y] with an optional fourth pressure. Keys may come in any order, and
  // unknown keys such as tilt and version are skipped whatever they nest. A null pressure is
  // accepted for touch.
  auto strokes = ParseStrokeFile(R"({"strokes": [
      {"source": "mouse", "points": [[0, 1.5, 2], [16, 3, 4, 0.9]]},
      {"points": [[100, 10, 20, 0.25], [108, 11, 21, 1]], "source": "pen", "tilt": [1, 2]},
      {"source": "touch", "points": [[5, -7, 8e2, null]]},
      {"source": "pen", "points": []}
    ], "version": {"note": ["ignored", {"strokes": 1}]}})");
  ASSERT_TRUE(strokes.ok()) << strokes.error().message;
  ASSERT_EQ(strokes->size(), 4u);
  const RecordedStroke& mouse = (*strokes)[0];
  EXPECT_EQ(mouse.Source, PointerSource::Mouse);
  ASSERT_EQ(mouse.Points.size(), 2u);
  EXPECT_EQ(mouse.Points[1].TimeMs, 16);
  EXPECT_EQ(mouse.Points[1].X, 3);
  EXPECT_EQ(mouse.Points[1].Y, 4);
  EXPECT_FALSE(mouse.Points[1].Pressure.has_value());  // a mouse has no pressure
  // Mouse points get the left button even though the file stores no buttons.
  EXPECT_EQ(mouse.Points[1].Buttons, kButtonLeft);
  const RecordedStroke& pen = (*strokes)[1];
  EXPECT_EQ(pen.Source, PointerSource::Pen);
  ASSERT_EQ(pen.Points.size(), 2u);
  EXPECT_EQ(pen.Points[0].Pressure, 0.25f);
  EXPECT_EQ(pen.Points[1].Pressure, 1.0f);
  EXPECT_EQ(pen.Points[1].Source, PointerSource::Pen);
  EXPECT_EQ((*strokes)[2].Source, PointerSource::Touch);
  // The exponent form 8e2 reads as 800.
  EXPECT_EQ((*strokes)[2].Points[0].Y, 800);
  EXPECT_TRUE((*strokes)[3].Points.empty());
}

TEST(StrokeFileTest, NamesTheProblemOfABadFile) {
  // Each case pairs bad input with a fragment its error message must contain, so the check pins
  // which rule fired, including the 1-based stroke and point numbers. NaN and the overflowing
  // 1e999 fail as JSON before any field check. Duplicate keys are refused at file level and at
  // stroke level.
  const struct {
    const char* text;
    const char* problem;  // part of the message
  } cases[] = {
      {"", "JSON"},
      {"{\"strokes\": [", "JSON"},
      {"{\"strokes\": []} trailing", "JSON"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, NaN, 1, 1]]}]}", "JSON"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, 1e999, 1, 1]]}]}", "JSON"},
      {"[]", "JSON 对象"},
      {"{}", "缺少 \"strokes\""},
      {"{\"strokes\": {}}", "\"strokes\" 须为数组"},
      {"{\"strokes\": [], \"strokes\": []}", "重复"},
      {"{\"strokes\": [[]]}", "第 1 笔须为对象"},
      {"{\"strokes\": [{\"points\": []}]}", "第 1 笔缺少 \"source\""},
      {"{\"strokes\": [{\"source\": \"mouse\"}]}", "第 1 笔缺少 \"points\""},
      {"{\"strokes\": [{\"source\": \"stylus\", \"points\": []}]}", "\"source\""},
      {"{\"strokes\": [{\"source\": 1, \"points\": []}]}", "\"source\""},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": {}}]}", "\"points\" 须为数组"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [5]}]}", "第 1 个点须为数组"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, \"1\", 2]]}]}", "须由数字组成"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1]]}]}", "至少有 3 个数字"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1, 2, 3, 4]]}]}", "多于 4 个"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1, [2]]]}]}", "须由数字组成"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1, 2]]}, "
       "{\"source\": \"mouse\", \"points\": [[0, 1, 2], [1, 2e6, 3]]}]}",
       "第 2 笔第 2 个点的坐标超出范围"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1, -1e300]]}]}", "坐标超出范围"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[1e300, 1, 2]]}]}", "时间超出范围"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[5, 1, 2], [4, 1, 2]]}]}",
       "第 1 笔第 2 个点的时间早于前一个点"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, 1, 2]]}]}", "缺少压力"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, 1, 2, null]]}]}", "缺少压力"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, 1, 2, 1.5]]}]}", "压力须在 0 到 1"},
      {"{\"strokes\": [{\"source\": \"pen\", \"points\": [[0, 1, 2, -0.1]]}]}", "压力须在 0 到 1"},
      {"{\"strokes\": [{\"source\": \"mouse\", \"points\": [[0, 1, 2]], \"points\": []}]}", "重复"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The search is a plain byte substring, so UTF-8 fragments match the UTF-8 message.
    auto strokes = ParseStrokeFile(c.text);
    ASSERT_FALSE(strokes.ok());
    EXPECT_NE(strokes.error().message.find(c.problem), std::string::npos)
        << strokes.error().message;
  }
}

TEST(StrokeFileTest, CapsKeepMemoryBounded) {
  // One point more than the cap, in a file under the size cap.
  std::string many = "{\"strokes\": [{\"source\": \"mouse\", \"points\": [";
  // i runs from 0 through the cap inclusive, giving kMaxStrokeFilePoints + 1 points, one past the
  // limit.
  for (size_t i = 0; i <= kMaxStrokeFilePoints; ++i) many += i == 0 ? "[0,0,0]" : ",[0,0,0]";
  many += "]}]}";
  // This is asserted first so that the failure below comes from the point cap and not the byte
  // cap.
  ASSERT_LE(many.size(), kMaxStrokeFileBytes);
  auto too_many = ParseStrokeFile(many);
  ASSERT_FALSE(too_many.ok());
  EXPECT_NE(too_many.error().message.find("点超过"), std::string::npos);

  // A text of only spaces, one byte over the size cap, must fail on its size.
  const std::string huge(kMaxStrokeFileBytes + 1, ' ');
  auto too_big = ParseStrokeFile(huge);
  ASSERT_FALSE(too_big.ok());
  EXPECT_NE(too_big.error().message.find("MiB"), std::string::npos);

  // Deep nesting in an ignored field costs a bit per level, never the stack.
  const std::string deep =
      "{\"x\": " + std::string(200000, '[') + std::string(200000, ']') + ", \"strokes\": []}";
  // The nested value sits under the unknown key x ahead of strokes, so the parser must skip all of
  // it to reach strokes and succeed.
  EXPECT_TRUE(ParseStrokeFile(deep).ok());
}

TEST(StrokeFileTest, WriterAndReaderRoundTrip) {
  std::vector<RecordedStroke> strokes(3);
  strokes[0].Source = PointerSource::Pen;
  strokes[1].Source = PointerSource::Mouse;
  strokes[2].Source = PointerSource::Touch;
  for (int i = 0; i < 50; ++i) {
    InputPoint p;
    // Fractional times and coordinates such as 1/3 check that writing keeps enough digits for
    // EXPECT_EQ to compare the doubles exactly.
    p.TimeMs = 1000.125 + i * 7.3;
    p.X = 0.1 * i - 3.3;
    p.Y = 1.0 / 3.0 + i;
    p.Pressure = float(i) / 49.0f;
    p.Source = PointerSource::Pen;
    p.Buttons = kButtonLeft;
    strokes[0].Points.push_back(p);
    // The mouse stroke gets the same positions with no pressure, which is how the reader returns
    // mouse points. The touch stroke stays empty.
    p.Pressure.reset();
    p.Source = PointerSource::Mouse;
    strokes[1].Points.push_back(p);
  }
  const auto path = std::filesystem::temp_directory_path() / "morvelo-stroke-file-test.json";
  ASSERT_TRUE(WriteStrokeFile(path.string(), strokes).ok());
  auto read = ReadStrokeFile(path.string());
  // The file is removed before the asserts so that a failure does not leave it in the temp
  // directory.
  std::filesystem::remove(path);
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_EQ(read->size(), strokes.size());
  for (size_t s = 0; s < strokes.size(); ++s) {
    EXPECT_EQ((*read)[s].Source, strokes[s].Source);
    ASSERT_EQ((*read)[s].Points.size(), strokes[s].Points.size());
    for (size_t i = 0; i < strokes[s].Points.size(); ++i) {
      const InputPoint& a = strokes[s].Points[i];
      const InputPoint& b = (*read)[s].Points[i];
      EXPECT_EQ(b.TimeMs, a.TimeMs);
      EXPECT_EQ(b.X, a.X);
      EXPECT_EQ(b.Y, a.Y);
      // Optional pressures are equal only when both are empty or both hold the same value.
      EXPECT_EQ(b.Pressure, a.Pressure);
      EXPECT_EQ(b.Source, a.Source);
    }
  }

  std::vector<RecordedStroke> bad(1);
  bad[0].Points.push_back(InputPoint{});
  // A NaN coordinate must make formatting fail, since the reader rejects NaN as bad JSON.
  bad[0].Points[0].X = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(FormatStrokeFile(bad).ok());
  EXPECT_FALSE(WriteStrokeFile("/nonexistent-folder/strokes.json", strokes).ok());
  EXPECT_FALSE(ReadStrokeFile("/nonexistent-folder/strokes.json").ok());
  // A FIFO without a writer is refused at once instead of waited on.
  const auto fifo = std::filesystem::temp_directory_path() / "morvelo-stroke-file-test.fifo";
  // Any leftover FIFO from an earlier run is removed, because mkfifo fails on an existing path.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto from_fifo = ReadStrokeFile(fifo.string());
  std::filesystem::remove(fifo);
  ASSERT_FALSE(from_fifo.ok());
  EXPECT_NE(from_fifo.error().message.find("不是普通文件"), std::string::npos);
  // A directory is refused as well.
  EXPECT_FALSE(ReadStrokeFile(std::filesystem::temp_directory_path().string()).ok());
}

}  // namespace
}  // namespace morvelo
