#pragma once

#include <cstdint>

#include "core/drawing/spray_generator.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// The airbrush ("喷枪"): every move sprays 10 dots of the current colour
// around the pointer's pixel (SprayOffsets). The generator is reseeded from
// the clock before each spray, unless a seed was fixed.
class AirbrushTool final : public Tool {
 public:
  explicit AirbrushTool(ToolContext context);

  // From now on the sprays continue the generator from `seed` instead of
  // reseeding from the clock, so the same input sprays the same dots
  // (recording and replay, tests).
  void FixSeed(uint32_t seed);

  void Press(const InputPoint&) override {}
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }

 private:
  ToolContext m_context;
  SprayRandom m_random;
  bool m_fixed_seed = false;
};

}  // namespace morvelo
