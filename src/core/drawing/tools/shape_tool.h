#pragma once

#include "core/drawing/tools/tool.h"

namespace morvelo {

enum class BoxShape { Rectangle, Circle };

// The rectangle and circle tools: the figure spanned by the press and the
// pointer follows the pointer on the preview layer (XOR outline in the
// current colour and pen size, filled in the drawing state's fill style);
// the release puts the last figure on the drawing. Corners may be dragged in
// any direction.
class ShapeTool final : public Tool {
 public:
  ShapeTool(ToolContext context, BoxShape shape);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint& point) override;
  void Cancel() override;

 private:
  void DrawPreviewShape(Point to);

  ToolContext m_context;
  BoxShape m_shape;
  Point m_start;
  Point m_end;
};

}  // namespace morvelo
