#pragma once

#include <string>
#include <vector>

#include "core/drawing/host/drawing_hosts.h"

namespace morvelo {

// Every host role without a user interface, for drawing without a window
// (command-line tools, benchmarks): questions are answered "no", nothing is
// shown or stored, the shadow box reads `Shadow` and the text panel stays
// empty.
class HeadlessHost final : public TextPanelHost,
                           public PromptHost,
                           public ViewportHost,
                           public SettingsHost,
                           public ToolOptionsHost {
 public:
  DrawingHosts Hosts() { return DrawingHosts{*this, *this, *this, *this, *this}; }

  // What ShadowChecked answers.
  bool Shadow = false;

  void ShowTextPanel(Point, ColorRef, ColorRef, int, bool) override {}
  void HideTextPanel() override {}
  bool TextPanelVisible() const override { return false; }
  Point TextPanelPosition() const override { return {}; }
  std::vector<std::string> TextPanelLines() const override { return {}; }
  TextPanelFont TextPanelFontInfo() const override { return {}; }
  void ClearTextPanel() override {}

  bool AskYesNo(const std::string&, MessageIcon) override { return false; }
  void ShowNotification(const std::string&) override {}
  void OfferDriverDownload() override {}

  void SetCanvasCursor(CanvasCursor) override {}
  void FocusCanvas() override {}
  bool TextInputHasFocus() const override { return false; }
  void ShowSelectionBox(const Rect&) override {}
  void ScrollCanvasBy(int) override {}
  void ScrollCanvasLines(int) override {}
  void ShowPointerPosition(int, int) override {}

  void StoreSetting(const std::string&, const std::string&) override {}

  bool ShadowChecked() const override { return Shadow; }
  void PenSizeChanged(int) override {}
  void ColorChanged(ColorRef) override {}
};

}  // namespace morvelo
