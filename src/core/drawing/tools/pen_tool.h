#pragma once

#include <cstdint>

#include "core/drawing/host/settings_host.h"
#include "core/drawing/tools/tool.h"
#include "core/raster/wide_line.h"

namespace morvelo {

enum class PenKind { Pencil, FountainPen };

// The pencil ("铅笔") and the fountain pen ("钢笔"): round-capped straight
// segments between whole pixels, PenSize wide plus the pen's pressure width
// (raw pressure / 2047 for the pencil, / 680 for the fountain pen, in whole
// pixels; input without pressure adds nothing). Segments up to 2 pixels wide
// get a hard one-pixel core so that thin strokes never look broken.
class PenTool final : public Tool {
 public:
  PenTool(ToolContext context, SettingsHost& settings, PenKind kind);

  // The fountain pen starts at size 2 and remembers it; the pencil keeps the
  // chosen size.
  void Activate() override;
  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }

 private:
  ToolContext m_context;
  SettingsHost& m_settings;
  PenKind m_kind;
  WideLine m_line;
  Point m_last;
  uint16_t m_pressure_width = 0;
};

}  // namespace morvelo
