#pragma once

#include "core/system/types.h"

namespace morvelo::app {

// The system colours as the desktop draws them, for the core's system-colour
// provider (SetSystemColorProvider), which the main window installs: window
// white and window text black, the workspace and button faces from the
// application palette, and the palette's window colour for every other
// index. Needs a QApplication.
ColorRef DesktopSystemColor(int index);

}  // namespace morvelo::app
