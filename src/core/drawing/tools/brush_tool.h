#pragma once

#include "core/drawing/host/settings_host.h"
#include "core/drawing/host/tool_options_host.h"
#include "core/drawing/tools/tool.h"
#include "core/raster/wide_line.h"

namespace morvelo {

enum class BrushSize { Medium, Small };

// The brush pen ("毛笔"), medium or small. Each input draws one segment from
// where the last one ended (the drawing state's Trail) to the input's exact,
// sub-pixel position, as five round-capped pieces whose widths step from the
// trail's width towards the new width, raw pressure / 100 (medium) or / 200
// (small) pixels. With the shadow box checked, every piece also lays its
// outline faded at an offset of (5, 5). A pen press starts the trail at the
// pen with the pen's width; input without pressure takes the pressure of the
// latest pen input.
class BrushTool final : public Tool {
 public:
  BrushTool(ToolContext context, SettingsHost& settings, ToolOptionsHost& options, BrushSize size);

  // The brush pens draw at pen size 1 and remember it.
  void Activate() override;
  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }

 private:
  float WidthOf(uint16_t raw_pressure) const;
  void DrawSegment(float x, float y);

  ToolContext m_context;
  SettingsHost& m_settings;
  ToolOptionsHost& m_options;
  BrushSize m_size;
  WideLine m_line;
};

}  // namespace morvelo
