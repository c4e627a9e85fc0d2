#pragma once

#include "core/drawing/tools/tool.h"

namespace morvelo {

enum class LineKind {
  Dashed,      // a dashed line to the pointer
  Free,        // a solid line to the pointer
  Vertical,    // down or up from the press, whatever the pointer's column
  Horizontal,  // left or right from the press, whatever the pointer's row
};

// The line tools: while dragging, the line from the press follows the
// pointer on the preview layer (in XOR, so each move erases the last one);
// the release puts the last line on the drawing, PenSize wide, its end pixel
// excluded.
class LineTool final : public Tool {
 public:
  LineTool(ToolContext context, LineKind kind);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint& point) override;
  void Cancel() override;

 private:
  // The end the line from the press takes for pointer pixel `at`.
  Point EndFor(Point at) const;
  void DrawPreviewLine(Point to);

  ToolContext m_context;
  LineKind m_kind;
  Point m_start;
  Point m_end;
};

}  // namespace morvelo
