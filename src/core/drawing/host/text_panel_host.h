#pragma once

#include <string>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

// The font of the text panel as the drawing engine sees it. `Color` is a
// resolved ColorRef (never a system colour).
struct TextPanelFont {
  std::string Name = "宋体";
  int PointSize = 11;
  ColorRef Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

// The floating text panel of the text tool, where the user types the text
// the tool then draws. Positions are canvas pixels.
class TextPanelHost {
 public:
  virtual ~TextPanelHost() = default;
  // Places the panel's top-left corner at `at`, sets the edit field's
  // background and font colour and font size, and, when `reset_size` is set,
  // gives the panel its empty size 260 x 68.
  virtual void ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                             bool reset_size) = 0;
  virtual void HideTextPanel() = 0;
  virtual bool TextPanelVisible() const = 0;
  // Top-left corner of the panel (the user may have dragged it).
  virtual Point TextPanelPosition() const = 0;
  // The panel's text as UTF-8, hard lines only.
  virtual std::vector<std::string> TextPanelLines() const = 0;
  virtual TextPanelFont TextPanelFontInfo() const = 0;
  virtual void ClearTextPanel() = 0;
};

}  // namespace morvelo
