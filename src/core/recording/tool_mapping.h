#pragma once

// The one place where the recording format's tool numbers meet the drawing
// engine's tool choices: a recorder asks which recorded tool the current
// choice is, a replayer which choice to select for a recorded one.

#include <optional>

#include "core/drawing/tool_choice.h"
#include "core/recording/recorded_step.h"

namespace morvelo {

// The tool choice that writes strokes of `tool`.
ToolChoice ToolChoiceFor(RecordedTool tool);
ToolChoice ToolChoiceFor(RecordedLineKind kind);
ToolChoice ToolChoiceFor(RecordedShapeKind kind);

// The recorded form of a freehand tool choice; none for the tools whose
// steps are not strokes (lines, shapes, fills, text, area tools, pointer).
std::optional<RecordedTool> RecordedToolFor(ToolChoice choice);
std::optional<RecordedLineKind> RecordedLineKindFor(ToolChoice choice);
std::optional<RecordedShapeKind> RecordedShapeKindFor(ToolChoice choice);

}  // namespace morvelo
