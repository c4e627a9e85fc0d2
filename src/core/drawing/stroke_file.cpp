/*
 * Reads and writes stroke files. ParseStrokeFile hands the text to nlohmann's SAX parser with a
 * StrokeFileReader. The reader finds its place from a stack of open containers and the last key
 * seen, builds each point from up to four numbers, stores each stroke when its object closes, and
 * keeps the first problem it meets. ReadStrokeFile limits how many bytes it reads from disk before
 * parsing. FormatStrokeFile writes the same layout by hand, using shortest round-trip numbers and
 * checking the ranges the reader enforces, and WriteStrokeFile stores that text through a
 * temporary file that is then renamed onto the target.
 */
#include "core/drawing/stroke_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

namespace morvelo {

namespace {

constexpr std::string_view kStrokesKey = "strokes";
constexpr std::string_view kSourceKey = "source";
constexpr std::string_view kPointsKey = "points";
constexpr std::string_view kSourceMouse = "mouse";
constexpr std::string_view kSourcePen = "pen";
constexpr std::string_view kSourceTouch = "touch";

// Stroke and point numbers in messages are one-based, so stroke index 0 is named as the first
// stroke; PointName puts the stroke's name in front of the point's.
std::string StrokeName(size_t stroke) { return "第 " + std::to_string(stroke + 1) + " 笔"; }
std::string PointName(size_t stroke, size_t point) {
  return StrokeName(stroke) + "第 " + std::to_string(point + 1) + " 个点";
}

// Streams the JSON into strokes as it is read, so memory follows the points
// kept (bounded by the caps), never a document tree of the whole file.
class StrokeFileReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Only meaningful after a parse that ended with an empty Problem; ParseStrokeFile moves this
  // vector out.
  std::vector<RecordedStroke>& Strokes() { return m_strokes; }
  const std::string& Problem() const { return m_problem; }

  // Every scalar goes through Scalar, which accepts it only inside a point or in an ignored place;
  // null is kept apart so that a pressure may be left empty.
  bool null() override { return Scalar(Value::Null, 0); }
  bool boolean(bool) override { return Scalar(Value::Other, 0); }
  bool number_integer(number_integer_t v) override { return Scalar(Value::Number, double(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(Value::Number, double(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Scalar(Value::Number, v); }
  bool binary(binary_t&) override { return Scalar(Value::Other, 0); }
  // A string counts only as a stroke's source. Anywhere else Scalar accepts it where values are
  // ignored and refuses it inside a point. A source given twice takes the later value.
  bool string(string_t& text) override {
    const Expect expect = Expected();
    if (expect == Expect::Source) {
      if (text == kSourceMouse) {
        m_source = PointerSource::Mouse;
      } else if (text == kSourcePen) {
        m_source = PointerSource::Pen;
      } else if (text == kSourceTouch) {
        m_source = PointerSource::Touch;
      } else {
        return Fail(StrokeName(m_strokes.size()) +
                    "的 \"source\" 须为 \"mouse\"、\"pen\" 或 \"touch\"");
      }
      return true;
    }
    return Scalar(Value::Other, 0);
  }

  // An object is allowed as the whole document, as an item of the strokes list, or anywhere
  // ignored; an object in any other place is a wrong type.
  bool start_object(std::size_t) override {
    switch (Expected()) {
      case Expect::Document:
        m_stack.push_back(Level::Document);
        return true;
      // The stroke cap counts strokes already finished, so the stroke after kMaxStrokeFileStrokes
      // fails before any of it is read; the state of the stroke being read is reset here.
      case Expect::StrokeItem:
        if (m_strokes.size() >= kMaxStrokeFileStrokes)
          return Fail("笔画文件的笔画超过 " + std::to_string(kMaxStrokeFileStrokes) + " 笔");
        m_stack.push_back(Level::Stroke);
        m_source.reset();
        m_seen_points = false;
        m_points.clear();
        m_pressures.clear();
        return true;
      case Expect::Ignored:
        m_stack.push_back(Level::Ignored);
        return true;
      default:
        return WrongType();
    }
  }

  // An array may open the strokes list or a stroke's points (each at most once), a single point,
  // or ignored content.
  bool start_array(std::size_t) override {
    switch (Expected()) {
      case Expect::Strokes:
        if (m_seen_strokes) return Fail("笔画文件重复给出 \"strokes\"");
        m_seen_strokes = true;
        m_stack.push_back(Level::StrokeList);
        return true;
      case Expect::Points:
        if (m_seen_points) return Fail(StrokeName(m_strokes.size()) + "重复给出 \"points\"");
        m_seen_points = true;
        m_stack.push_back(Level::PointList);
        return true;
      case Expect::PointItem:
        // The point cap counts points across all strokes and is charged when a point opens, before
        // its numbers are read.
        if (m_total_points >= kMaxStrokeFilePoints)
          return Fail("笔画文件的点超过 " + std::to_string(kMaxStrokeFilePoints) + " 个");
        ++m_total_points;
        m_stack.push_back(Level::Point);
        m_values = 0;
        m_pressure.reset();
        return true;
      case Expect::Ignored:
        m_stack.push_back(Level::Ignored);
        return true;
      default:
        return WrongType();
    }
  }

  // Only object levels consult the key, and inside an object every value is preceded by one;
  // inside arrays a stale key is never read.
  bool key(string_t& name) override {
    m_key = name;
    return true;
  }

  // Closing the document checks that a strokes array was seen; closing a stroke checks and stores
  // it.
  bool end_object() override {
    const Level level = m_stack.back();
    m_stack.pop_back();
    if (level == Level::Document && !m_seen_strokes) return Fail("笔画文件缺少 \"strokes\" 数组");
    if (level == Level::Stroke) return FinishStroke();
    return true;
  }

  // Closing a point array checks and stores the point; other arrays need no check.
  bool end_array() override {
    const Level level = m_stack.back();
    m_stack.pop_back();
    if (level == Level::Point) return FinishPoint();
    return true;
  }

  // Keeps any problem already set; returning false stops the parse.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    if (m_problem.empty())
      m_problem = "笔画文件不是有效的 JSON（第 " + std::to_string(position) + " 个字节处出错）";
    return false;
  }

 private:
  // What the value about to be read must be, from where the reader stands.
  enum class Expect { Document, Strokes, StrokeItem, Source, Points, PointItem, Number, Ignored };
  enum class Level { Document, StrokeList, Stroke, PointList, Point, Ignored };
  enum class Value { Null, Number, Other };

  // Example: with the stack [Document, StrokeList, Stroke] and the key points, the next array is
  // read as Points. With any unknown key it is Ignored, and everything nested in it stays Ignored
  // until it closes.
  Expect Expected() const {
    if (m_stack.empty()) return Expect::Document;
    switch (m_stack.back()) {
      case Level::Document:
        return m_key == kStrokesKey ? Expect::Strokes : Expect::Ignored;
      case Level::StrokeList:
        return Expect::StrokeItem;
      case Level::Stroke:
        if (m_key == kSourceKey) return Expect::Source;
        if (m_key == kPointsKey) return Expect::Points;
        return Expect::Ignored;
      case Level::PointList:
        return Expect::PointItem;
      case Level::Point:
        return Expect::Number;
      case Level::Ignored:
        return Expect::Ignored;
    }
    return Expect::Ignored;
  }

  // Keeps only the first problem; returning false makes the parser stop.
  bool Fail(std::string problem) {
    if (m_problem.empty()) m_problem = std::move(problem);
    return false;
  }

  // Called when a value's type does not fit its place; the message names what that place needs. An
  // ignored place accepts anything, so it returns true.
  bool WrongType() {
    const size_t stroke = m_strokes.size();
    switch (Expected()) {
      case Expect::Document:
        return Fail("笔画文件须为 JSON 对象 {\"strokes\": [...]}");
      case Expect::Strokes:
        return Fail("笔画文件的 \"strokes\" 须为数组");
      case Expect::StrokeItem:
        return Fail(StrokeName(stroke) + "须为对象 {\"source\": ..., \"points\": [...]}");
      case Expect::Source:
        return Fail(StrokeName(stroke) + "的 \"source\" 须为 \"mouse\"、\"pen\" 或 \"touch\"");
      case Expect::Points:
        return Fail(StrokeName(stroke) + "的 \"points\" 须为数组");
      case Expect::PointItem:
        return Fail(PointName(stroke, m_points.size()) + "须为数组 [t_ms, x, y, pressure]");
      case Expect::Number:
        return Fail(PointName(stroke, m_points.size()) + "须由数字组成 [t_ms, x, y, pressure]");
      case Expect::Ignored:
        break;
    }
    return true;
  }

  // Numbers fill m_numbers in the order time, x, y, pressure. Example: [5, 10.5, 20, null] stores
  // 5, 10.5 and 20, then counts the null as a fourth value with no pressure.
  bool Scalar(Value value, double number) {
    const Expect expect = Expected();
    if (expect == Expect::Ignored) return true;
    if (expect != Expect::Number) return WrongType();
    const size_t stroke = m_strokes.size();
    const size_t point = m_points.size();
    // A fifth value fails before anything is stored, which keeps writes within the four slots of
    // m_numbers.
    if (m_values >= 4)
      return Fail(PointName(stroke, point) + "的数字多于 4 个 [t_ms, x, y, pressure]");
    // Null is accepted only in the pressure slot; a null time or coordinate falls through to
    // WrongType.
    if (value == Value::Null && m_values == 3) {  // a pressure left empty
      ++m_values;
      return true;
    }
    if (value != Value::Number) return WrongType();
    m_numbers[m_values++] = number;
    // Each limit is written as a negated <= test, so NaN fails as well as values that are too
    // large.
    if (m_values == 1 && !(std::fabs(number) <= kMaxStrokeTimeMs))
      return Fail(PointName(stroke, point) + "的时间超出范围");
    if ((m_values == 2 || m_values == 3) && !(std::fabs(number) <= kMaxStrokeCoordinate))
      return Fail(PointName(stroke, point) + "的坐标超出范围（绝对值须不大于 " +
                  std::to_string(int(kMaxStrokeCoordinate)) + " 像素）");
    if (m_values == 4) m_pressure = number;
    return true;
  }

  // A point needs a time, x and y. Times may repeat but not go back: 10 after 10 passes, 9 after
  // 10 fails. The pressure is held in m_pressures because the source may come after the points in
  // the object.
  bool FinishPoint() {
    const size_t stroke = m_strokes.size();
    const size_t point = m_points.size();
    if (m_values < 3)
      return Fail(PointName(stroke, point) + "须至少有 3 个数字 [t_ms, x, y, pressure]");
    if (!m_points.empty() && m_numbers[0] < m_points.back().TimeMs)
      return Fail(PointName(stroke, point) + "的时间早于前一个点");
    InputPoint p;
    p.TimeMs = m_numbers[0];
    p.X = m_numbers[1];
    p.Y = m_numbers[2];
    p.Buttons = kButtonLeft;
    m_points.push_back(p);
    m_pressures.push_back(m_pressure);
    return true;
  }

  // Both source and points are required, though an empty points array is allowed. Every point
  // takes the stroke's source. Only pen points take a pressure, which must be present and between
  // 0 and 1; mouse and touch pressures are read and then dropped.
  bool FinishStroke() {
    const size_t stroke = m_strokes.size();
    if (!m_source) return Fail(StrokeName(stroke) + "缺少 \"source\"");
    if (!m_seen_points) return Fail(StrokeName(stroke) + "缺少 \"points\"");
    RecordedStroke recorded;
    recorded.Source = *m_source;
    recorded.Points = std::move(m_points);
    // Puts the moved-from vector back into a known empty state for the next stroke.
    m_points = {};
    for (size_t i = 0; i < recorded.Points.size(); ++i) {
      InputPoint& p = recorded.Points[i];
      p.Source = recorded.Source;
      if (recorded.Source != PointerSource::Pen) continue;
      const std::optional<double>& pressure = m_pressures[i];
      if (!pressure) return Fail(PointName(stroke, i) + "缺少压力（笔的每个点须有 0 到 1 的压力）");
      if (!(*pressure >= 0 && *pressure <= 1))
        return Fail(PointName(stroke, i) + "的压力须在 0 到 1 之间");
      p.Pressure = float(*pressure);
    }
    m_strokes.push_back(std::move(recorded));
    return true;
  }

  std::vector<RecordedStroke> m_strokes;
  std::string m_problem;
  // One level per open container; its top, together with m_key, decides Expected.
  std::vector<Level> m_stack;
  std::string m_key;
  bool m_seen_strokes = false;
  // The stroke being read.
  std::optional<PointerSource> m_source;
  bool m_seen_points = false;
  std::vector<InputPoint> m_points;
  std::vector<std::optional<double>> m_pressures;  // per point, checked once the source is known
  // Points opened in all strokes together, checked against kMaxStrokeFilePoints.
  size_t m_total_points = 0;
  // The point being read.
  std::array<double, 4> m_numbers{};
  // Values read for the current point, a null pressure included.
  int m_values = 0;
  std::optional<double> m_pressure;
};

// to_chars with no precision writes the shortest text that reads back to the same value; if it
// reports an error, nothing is appended.
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}

void AppendNumber(std::string& out, float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}

// Mouse, and any value outside the named ones, map to the mouse name.
std::string_view SourceName(PointerSource source) {
  switch (source) {
    case PointerSource::Pen:
      return kSourcePen;
    case PointerSource::Touch:
      return kSourceTouch;
    case PointerSource::Mouse:
      break;
  }
  return kSourceMouse;
}

}  // namespace

// The size cap is checked before parsing begins. A refusal that left no recorded problem gets the
// generic message.
Result<std::vector<RecordedStroke>> ParseStrokeFile(std::string_view text) {
  if (text.size() > kMaxStrokeFileBytes)
    return MakeError(ErrorKind::TooLarge,
                     "笔画文件超过 " + std::to_string(kMaxStrokeFileBytes >> 20) + " MiB");
  StrokeFileReader reader;
  const bool parsed = nlohmann::json::sax_parse(text, &reader);
  if (!parsed || !reader.Problem().empty()) {
    return MakeError(ErrorKind::Damaged, reader.Problem().empty()
                                             ? std::string("笔画文件不是有效的 JSON")
                                             : reader.Problem());
  }
  return std::move(reader.Strokes());
}

// Refuses the path before opening it when it is not a regular file, and words the message
// differently for a path that exists and one that does not.
Result<std::vector<RecordedStroke>> ReadStrokeFile(const std::string& path) {
  // Only regular files: opening a FIFO would wait for a writer, a device
  // could be endless.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return MakeError(ErrorKind::CannotRead, std::filesystem::exists(path, ec)
                                                ? "笔画文件不是普通文件：" + path
                                                : "无法打开笔画文件 " + path);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(ErrorKind::CannotRead, "无法打开笔画文件 " + path);
  // Read one byte past the cap, so an oversized file (or an endless device)
  // is refused without being read whole.
  std::string text(kMaxStrokeFileBytes + 1, '\0');
  // A short read sets failbit at end of file, so only badbit counts as a read error; gcount gives
  // the number of bytes actually read.
  in.read(text.data(), std::streamsize(text.size()));
  if (in.bad()) return MakeError(ErrorKind::CannotRead, "无法读取笔画文件 " + path);
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxStrokeFileBytes)
    return MakeError(ErrorKind::TooLarge,
                     "笔画文件超过 " + std::to_string(kMaxStrokeFileBytes >> 20) + " MiB：" + path);
  return ParseStrokeFile(text);
}

// Each stroke goes on its own line inside the strokes array; an empty span gives an empty array
// followed by a newline. The range checks match the reader's and also refuse NaN.
Result<std::string> FormatStrokeFile(std::span<const RecordedStroke> strokes) {
  std::string out = "{\"strokes\": [";
  for (size_t s = 0; s < strokes.size(); ++s) {
    const RecordedStroke& stroke = strokes[s];
    const bool pen = stroke.Source == PointerSource::Pen;
    out += s == 0 ? "\n  " : ",\n  ";
    out += "{\"source\": \"";
    out += SourceName(stroke.Source);
    out += "\", \"points\": [";
    for (size_t i = 0; i < stroke.Points.size(); ++i) {
      const InputPoint& p = stroke.Points[i];
      if (!(std::fabs(p.TimeMs) <= kMaxStrokeTimeMs) || !(std::fabs(p.X) <= kMaxStrokeCoordinate) ||
          !(std::fabs(p.Y) <= kMaxStrokeCoordinate))
        return MakeError(ErrorKind::CannotWrite,
                         PointName(s, i) + "的时间或坐标超出范围，无法写入笔画文件");
      // Mouse and touch points are written with three numbers; a pen point with no pressure is
      // written with 0.
      const float pressure = pen ? p.Pressure.value_or(0.0f) : 0.0f;
      if (!(pressure >= 0 && pressure <= 1))
        return MakeError(ErrorKind::CannotWrite,
                         PointName(s, i) + "的压力须在 0 到 1 之间，无法写入笔画文件");
      if (i != 0) out += ", ";
      out += '[';
      AppendNumber(out, p.TimeMs);
      out += ", ";
      AppendNumber(out, p.X);
      out += ", ";
      AppendNumber(out, p.Y);
      if (pen) {
        out += ", ";
        AppendNumber(out, pressure);
      }
      out += ']';
    }
    out += "]}";
  }
  out += strokes.empty() ? "]}\n" : "\n]}\n";
  return out;
}

// Nothing is written when formatting fails. The text goes to path plus .part, which is removed if
// the write or the rename fails, so the target keeps its old content.
Status WriteStrokeFile(const std::string& path, std::span<const RecordedStroke> strokes) {
  auto text = FormatStrokeFile(strokes);
  if (!text.ok()) return text.error();
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return MakeError(ErrorKind::CannotWrite, "无法写入笔画文件 " + path);
    out.write(text->data(), std::streamsize(text->size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return MakeError(ErrorKind::CannotWrite, "无法写入笔画文件 " + path);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return MakeError(ErrorKind::CannotWrite, "无法写入笔画文件 " + path);
  }
  return {};
}

}  // namespace morvelo
