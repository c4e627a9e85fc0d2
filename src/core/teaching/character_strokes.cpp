/*
 * Turns one character's JSON into CharacterStrokes, checking in order: the text's size, that it
 * parses to an object, that both arrays exist with equal, non-zero lengths up to
 * kMaxCharacterStrokes, then each stroke's outline and median points. The first failed check
 * returns a Damaged error. Its message names the character and, past the array checks, the stroke
 * counted from 1.
 */
#include "core/teaching/character_strokes.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace morvelo {

namespace {

constexpr const char* kStrokesKey = "strokes";
constexpr const char* kMediansKey = "medians";

Error Damaged(const std::string& character, const std::string& what) {
  return MakeError(ErrorKind::Damaged, "“" + character + "”的笔画数据有误：" + what);
}

}  // namespace

Result<CharacterStrokes> ParseCharacterStrokes(std::string_view json_text, std::string character) {
  // Checked before parsing, so an oversized text is never parsed.
  if (json_text.size() > kMaxCharacterDataBytes) return Damaged(character, "文件过大");
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Damaged(character, "不是 JSON 对象");
  const auto strokes = doc.find(kStrokesKey);
  const auto medians = doc.find(kMediansKey);
  if (strokes == doc.end() || !strokes->is_array() || medians == doc.end() || !medians->is_array())
    return Damaged(character, "缺少 \"strokes\" 或 \"medians\" 数组");
  if (strokes->size() != medians->size())
    return Damaged(character, "\"strokes\" 与 \"medians\" 的笔数不同");
  if (strokes->empty() || strokes->size() > kMaxCharacterStrokes)
    return Damaged(character, "笔数为 " + std::to_string(strokes->size()));

  CharacterStrokes result;
  // `character` is moved here, so later errors label themselves with result.Character.
  result.Character = std::move(character);
  result.Strokes.resize(strokes->size());
  for (size_t i = 0; i < strokes->size(); ++i) {
    const std::string stroke_name = "第 " + std::to_string(i + 1) + " 笔";
    const nlohmann::json& path = (*strokes)[i];
    if (!path.is_string()) return Damaged(result.Character, stroke_name + "的轮廓不是文字");
    auto outline = ParseStrokeOutline(path.get_ref<const std::string&>());
    if (!outline.ok())
      return Damaged(result.Character, stroke_name + "：" + outline.error().message);
    result.Strokes[i].Outline = std::move(*outline);

    const nlohmann::json& median = (*medians)[i];
    if (!median.is_array() || median.size() < 2)
      return Damaged(result.Character, stroke_name + "的中线少于两个点");
    for (const nlohmann::json& point : median) {
      // Each point must be exactly two numbers; integers count as numbers.
      if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
        return Damaged(result.Character, stroke_name + "的中线点须为 [x, y]");
      const BoxPoint p{point[0].get<double>(), point[1].get<double>()};
      // Written as a negation so that a NaN coordinate fails too.
      if (!(std::fabs(p.X) <= kMaxOutlineCoordinate && std::fabs(p.Y) <= kMaxOutlineCoordinate))
        return Damaged(result.Character, stroke_name + "的中线坐标超出范围");
      result.Strokes[i].Median.push_back(p);
    }
  }
  return result;
}

}  // namespace morvelo
