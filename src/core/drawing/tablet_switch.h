#pragma once

#include "core/drawing/host/prompt_host.h"
#include "core/drawing/tablet_device.h"

namespace morvelo {

// Opens and switches the pen tablet's context as the tools ask, and tells
// the user when the driver is missing or the tablet cannot be reached.
class TabletSwitch {
 public:
  // `tablet_or_null` absent means no tablet driver for the whole run.
  TabletSwitch(TabletDevice* tablet_or_null, PromptHost& prompts);

  // Switches the context on or off, opening it on the first enable. Without
  // a driver an enable asks whether to download it; a context that cannot
  // be opened is reported in a notification. Returns the driver's answer of
  // the last switch (1 for yes), or 0.
  int Enable(bool enable);
  bool ContextOpen() const { return m_open; }
  bool Enabled() const { return m_enabled; }

 private:
  TabletDevice* m_tablet;
  PromptHost& m_prompts;
  bool m_open = false;
  bool m_enabled = false;
};

}  // namespace morvelo
