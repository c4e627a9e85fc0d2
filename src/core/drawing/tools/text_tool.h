#pragma once

#include "core/drawing/host/text_panel_host.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// The text tool ("输入文字"): a press opens the text panel there (empty size
// when its text is blank, the edit field in the canvas colour with the
// inverse colour for the font, size 11). The typed text stays pending until
// it is committed (the panel's "确定", another tool): its lines are drawn at
// the panel's corner + (2, 2) in the panel's font, and the panel is cleared
// and hidden. Blank text only closes the panel.
class TextTool final : public Tool {
 public:
  TextTool(ToolContext context, TextPanelHost& panel);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint&) override {}
  AfterStroke Release(const InputPoint&) override { return AfterStroke::KeepTool; }
  bool HasPending() const override { return m_open; }
  void CommitPending() override;
  // Hides the panel; its text stays for the next opening.
  void Cancel() override;

 private:
  ToolContext m_context;
  TextPanelHost& m_panel;
  bool m_open = false;  // the panel was opened by a press and not yet committed or cancelled
};

}  // namespace morvelo
