#pragma once

#include "core/drawing/tablet_device.h"

namespace morvelo::app {

// The pen tablet through Qt's tablet events. The "driver" is always present
// (tablet input belongs to the windowing system); a context opens only when
// a stylus device is known to Qt.
class QtTabletDevice final : public TabletDevice {
 public:
  bool IsAvailable() const override { return true; }
  bool Open() override;
  bool Enable(bool enable) override;

  bool IsOpen() const { return m_open; }
  bool IsEnabled() const { return m_enabled; }

  // Whether Qt knows a stylus (or airbrush) device at all.
  static bool StylusPresent();

 private:
  bool m_open = false;
  bool m_enabled = false;
};

}  // namespace morvelo::app
