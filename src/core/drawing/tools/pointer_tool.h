#pragma once

#include "core/drawing/tools/tool.h"

namespace morvelo {

// The pointer: draws nothing. Presses on the frame of a lifted piece drag it
// (the controller routes those to the frame before any tool sees them).
class PointerTool final : public Tool {
 public:
  bool ChangesPicture() const override { return false; }
  void Press(const InputPoint&) override {}
  void Move(const InputPoint&) override {}
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }
};

}  // namespace morvelo
