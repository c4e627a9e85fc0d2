#pragma once

#include "core/drawing/host/viewport_host.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

enum class EraserKind {
  Squares,  // the eraser: wipes a 20 x 20 square from the pointer at each move
  Area,     // area clear ("区域清除"): wipes the dragged rectangle at the release
};

// Wipes ink off the drawing layer (back to its empty colour). Area clear
// shows the dragged rectangle as the selection box while dragging.
class EraserTool final : public Tool {
 public:
  static constexpr int kSquareSide = 20;

  EraserTool(ToolContext context, ViewportHost& viewport, EraserKind kind);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint& point) override;
  void Cancel() override;

 private:
  ToolContext m_context;
  ViewportHost& m_viewport;
  EraserKind m_kind;
  Point m_start;
  Point m_current;
};

}  // namespace morvelo
