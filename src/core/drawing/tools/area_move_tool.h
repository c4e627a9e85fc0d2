#pragma once

#include "core/drawing/host/viewport_host.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// Area move ("区域移动"): the dragged rectangle is shown as the selection
// box; at the release its ink is lifted onto the floating layer (the
// drawing keeps an empty hole), the frame with handles is put round it and
// the pointer is chosen, so the frame moves and stretches the piece. The
// piece stays pending until it is stamped back onto the drawing at its new
// place (CommitPending: another tool, a double click, saving), its empty
// pixels leaving the ink under it alone. A piece left floating by a
// courseware page counts as pending too.
class AreaMoveTool final : public Tool {
 public:
  AreaMoveTool(ToolContext context, ViewportHost& viewport);

  // Puts away a preview left on the preview layer.
  void Activate() override;
  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  // An empty rectangle lifts nothing; either way the pointer is chosen.
  AfterStroke Release(const InputPoint& point) override;
  bool HasPending() const override;
  void CommitPending() override;
  // Puts a lifted piece back where it was lifted from, at its size; during
  // the drag only hides the box.
  void Cancel() override;

 private:
  void Stamp();

  ToolContext m_context;
  ViewportHost& m_viewport;
  Point m_start;
  Rect m_box;
  Rect m_lifted_from;  // where the floating piece was lifted, empty if it came from elsewhere
};

}  // namespace morvelo
