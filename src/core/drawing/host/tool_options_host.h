#pragma once

#include "core/system/types.h"

namespace morvelo {

// The tool bar's options the tools read, and its glyphs that show the
// drawing state.
class ToolOptionsHost {
 public:
  virtual ~ToolOptionsHost() = default;
  // The "毛笔字使用阴影" check box, read at every brush sub-segment.
  virtual bool ShadowChecked() const = 0;
  // The pen-size glyph must show `pen_size`.
  virtual void PenSizeChanged(int pen_size) = 0;
  // The current colour changed to `color`.
  virtual void ColorChanged(ColorRef color) = 0;
};

}  // namespace morvelo
