#pragma once

#include "core/drawing/tools/tool.h"

namespace morvelo {

// Colour fill ("颜色填充"): a press floods the area around its pixel in the
// current colour and the drawing state's fill style (style 0 fills solid).
// The area ends at the border colour: the nearest colour different from the
// clicked one, leftwards along the clicked row. A row of one colour up to
// the left edge means the clicked colour itself, so a uniform area is left
// alone instead of being flooded whole.
class ColorFillTool final : public Tool {
 public:
  explicit ColorFillTool(ToolContext context);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint&) override {}
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }

 private:
  ToolContext m_context;
};

}  // namespace morvelo
