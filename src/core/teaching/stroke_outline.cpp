/*
 * Parses SVG path data into a list of path commands. PathReader is a cursor over the text that
 * skips blanks and commas and yields command letters and bounded numbers. ParseStrokeOutline reads
 * one letter, then one or more groups of points for it. It keeps a flag that a Move has started a
 * contour, which every other command needs. Any error returns at once with a Damaged error.
 */
#include "core/teaching/stroke_outline.h"

#include <charconv>
#include <cmath>
#include <string>

namespace morvelo {

namespace {

class PathReader {
 public:
  explicit PathReader(std::string_view text) : m_text(text) {}

  void SkipSeparators() {
    while (m_at < m_text.size() &&
           (m_text[m_at] == ' ' || m_text[m_at] == ',' || m_text[m_at] == '\t' ||
            m_text[m_at] == '\n' || m_text[m_at] == '\r'))
      ++m_at;
  }
  bool AtEnd() {
    SkipSeparators();
    return m_at >= m_text.size();
  }
  // Only a digit, sign or dot may start a number, so any other character is taken as a command
  // letter.
  bool AtNumber() {
    SkipSeparators();
    if (m_at >= m_text.size()) return false;
    const char c = m_text[m_at];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  }
  // Called only after AtEnd has returned false, so m_at is in range.
  char TakeCommand() { return m_text[m_at++]; }

  bool TakeNumber(double& value) {
    SkipSeparators();
    size_t at = m_at;
    if (at < m_text.size() && m_text[at] == '+') ++at;  // from_chars takes no plus sign
    const char* first = m_text.data() + at;
    const char* last = m_text.data() + m_text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // On failure the cursor stays put and the caller abandons the parse.
    if (ec != std::errc{} || !std::isfinite(value) || std::fabs(value) > kMaxOutlineCoordinate)
      return false;
    m_at = size_t(end - m_text.data());
    return true;
  }

  bool TakePoint(BoxPoint& p) { return TakeNumber(p.X) && TakeNumber(p.Y); }

 private:
  std::string_view m_text;
  size_t m_at = 0;
};

Error Malformed(std::string_view what) {
  return MakeError(ErrorKind::Damaged, "笔画轮廓数据有误：" + std::string(what));
}

}  // namespace

Result<StrokeOutline> ParseStrokeOutline(std::string_view path_data) {
  StrokeOutline outline;
  PathReader reader(path_data);
  bool open = false;  // a Move has started a contour
  while (!reader.AtEnd()) {
    // A number with no command before it is refused.
    if (reader.AtNumber()) return Malformed("数字前缺少命令");
    const char command = reader.TakeCommand();
    if (command == 'Z') {
      // A repeated Z is accepted; only a Z before any M fails.
      if (!open) return Malformed("Z 之前没有 M");
      outline.push_back(PathCommand{PathVerb::Close, {}});
      continue;
    }
    PathVerb verb;
    int points = 1;
    switch (command) {
      case 'M':
        verb = PathVerb::Move;
        break;
      case 'L':
        verb = PathVerb::Line;
        break;
      case 'Q':
        verb = PathVerb::Quad;
        points = 2;
        break;
      case 'C':
        verb = PathVerb::Cubic;
        points = 3;
        break;
      default:
        return Malformed(std::string("不支持的命令 ") + command);
    }
    // Any command other than M before the first M fails.
    if (verb != PathVerb::Move && !open) return Malformed("第一个命令须为 M");
    // A command takes one or more groups of points.
    do {
      PathCommand step{verb, {}};
      for (int i = 0; i < points; ++i)
        if (!reader.TakePoint(step.Points[size_t(i)])) return Malformed("坐标缺失或无效");
      outline.push_back(step);
      open = true;
      // Following pairs after an M become lines: "M 1 2 3 4" gives Move(1,2) then Line(3,4).
      if (verb == PathVerb::Move) verb = PathVerb::Line;
    } while (reader.AtNumber());
  }
  return outline;
}

}  // namespace morvelo
