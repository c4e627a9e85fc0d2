#pragma once

#include <QPoint>

#include "core/drawing/drawing_host.h"
#include "core/drawing/drawing_state.h"

class QTabletEvent;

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

// The packet of a tablet event: buttons (bit 0 = pen tip down, bit 1 = a
// barrel button, bit 2 = another), the event's global position in screen
// pixels and the normal pressure round(pressure * 2047).
TabletPacket PacketFromEvent(const QTabletEvent& event);

}  // namespace morvelo::app
