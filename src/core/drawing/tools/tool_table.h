#pragma once

#include <memory>

#include "core/drawing/host/drawing_hosts.h"
#include "core/drawing/library_shape_renderer.h"
#include "core/drawing/tool_choice.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// What the tools are built from: every factory gets the same parts and takes
// only what its tool needs.
struct ToolParts {
  ToolContext Context;
  const DrawingHosts& Hosts;
  LibraryShapeRenderer* Shapes;  // may be null: library shapes place nothing
};

// What choosing a tool does to the pen tablet's context.
enum class TabletUse {
  Keep,     // leaves it as it is
  Enable,   // the brush pens and the fountain pen draw with pressure
  Disable,  // the pencil and the airbrush draw from the pointer alone
};

// One tool choice: its cursor, its tablet use and how its tool is made.
// Adding a tool means its own file, a ToolChoice, a row here and a tool-bar
// entry.
struct ToolTableRow {
  ToolChoice Choice;
  CanvasCursor Cursor;
  TabletUse Tablet;
  std::unique_ptr<Tool> (*Make)(const ToolParts& parts);
};

// The row of `choice`.
const ToolTableRow& ToolTableRowFor(ToolChoice choice);

}  // namespace morvelo
