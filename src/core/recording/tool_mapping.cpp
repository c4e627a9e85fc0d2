/*
 * Translates between the recording format's tool, line and shape kinds and the drawing engine's
 * ToolChoice values, in both directions, through three constant tables of pairs. Forward lookups
 * scan a table for the recorded kind and fall back to ToolChoice::Pointer. Reverse lookups scan
 * the same table for the choice and return nullopt when it is absent. No ToolChoice appears in
 * more than one table, so at most one reverse function answers for a given choice.
 */
#include "core/recording/tool_mapping.h"

#include <array>
#include <utility>

namespace morvelo {
namespace {

// Each side of a pair must stay unique within its table: a repeated value would make the scans
// return only its first partner.
constexpr std::array<std::pair<RecordedTool, ToolChoice>, 6> kTools = {{
    {RecordedTool::MediumBrush, ToolChoice::MediumBrush},
    {RecordedTool::SmallBrush, ToolChoice::SmallBrush},
    {RecordedTool::FountainPen, ToolChoice::FountainPen},
    {RecordedTool::Pencil, ToolChoice::Pencil},
    {RecordedTool::Airbrush, ToolChoice::Airbrush},
    {RecordedTool::Eraser, ToolChoice::Eraser},
}};

constexpr std::array<std::pair<RecordedLineKind, ToolChoice>, 4> kLines = {{
    {RecordedLineKind::Dashed, ToolChoice::DashedLine},
    {RecordedLineKind::Straight, ToolChoice::StraightLine},
    {RecordedLineKind::Vertical, ToolChoice::VerticalLine},
    {RecordedLineKind::Horizontal, ToolChoice::HorizontalLine},
}};

constexpr std::array<std::pair<RecordedShapeKind, ToolChoice>, 2> kShapes = {{
    {RecordedShapeKind::Rectangle, ToolChoice::Rectangle},
    {RecordedShapeKind::Circle, ToolChoice::Circle},
}};

// A linear scan that returns the first match. Pointer is returned only for a value missing from
// the table, such as an enum cast from an unchecked byte.
template <typename Recorded, size_t N>
ToolChoice ChoiceOf(const std::array<std::pair<Recorded, ToolChoice>, N>& table, Recorded r) {
  for (const auto& [recorded, choice] : table)
    if (recorded == r) return choice;
  return ToolChoice::Pointer;  // unreachable for checked steps
}

// For example, RecordedToolFor(ToolChoice::Rectangle) is nullopt because Rectangle lives in
// kShapes, while RecordedShapeKindFor gives RecordedShapeKind::Rectangle.
template <typename Recorded, size_t N>
std::optional<Recorded> RecordedOf(const std::array<std::pair<Recorded, ToolChoice>, N>& table,
                                   ToolChoice c) {
  for (const auto& [recorded, choice] : table)
    if (choice == c) return recorded;
  return std::nullopt;
}

}  // namespace

ToolChoice ToolChoiceFor(RecordedTool tool) { return ChoiceOf(kTools, tool); }
ToolChoice ToolChoiceFor(RecordedLineKind kind) { return ChoiceOf(kLines, kind); }
ToolChoice ToolChoiceFor(RecordedShapeKind kind) { return ChoiceOf(kShapes, kind); }

std::optional<RecordedTool> RecordedToolFor(ToolChoice choice) {
  return RecordedOf(kTools, choice);
}
std::optional<RecordedLineKind> RecordedLineKindFor(ToolChoice choice) {
  return RecordedOf(kLines, choice);
}
std::optional<RecordedShapeKind> RecordedShapeKindFor(ToolChoice choice) {
  return RecordedOf(kShapes, choice);
}

}  // namespace morvelo
