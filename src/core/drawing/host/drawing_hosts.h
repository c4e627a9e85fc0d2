#pragma once

#include "core/drawing/host/prompt_host.h"
#include "core/drawing/host/settings_host.h"
#include "core/drawing/host/text_panel_host.h"
#include "core/drawing/host/tool_options_host.h"
#include "core/drawing/host/viewport_host.h"

namespace morvelo {

// The user interface as the drawing engine reaches it, role by role; each
// tool is given only the roles it uses. One object may play several roles
// (the application's canvas host plays them all). Every call is made on the
// user-interface thread, from inside a controller call.
struct DrawingHosts {
  TextPanelHost& TextPanel;
  PromptHost& Prompts;
  ViewportHost& Viewport;
  SettingsHost& Settings;
  ToolOptionsHost& ToolOptions;
};

}  // namespace morvelo
