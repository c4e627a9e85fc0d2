/*
 * Reports a tablet context only when Qt knows a stylus or airbrush device, and turns a
 * QTabletEvent into a TabletPacket holding button bits, the global screen position and a pressure
 * from 0 to 2047.
 */
#include "app/tablet_adapter.h"

#include <QInputDevice>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>

namespace morvelo::app {

bool QtTabletDevice::StylusPresent() {
  for (const QInputDevice* device : QInputDevice::devices()) {
    if (device->type() == QInputDevice::DeviceType::Stylus ||
        device->type() == QInputDevice::DeviceType::Airbrush) {
      return true;
    }
  }
  return false;
}

bool QtTabletDevice::Open() {
  m_open = StylusPresent();
  m_enabled = m_open;
  return m_open;
}

bool QtTabletDevice::Enable(bool enable) {
  if (!m_open) return false;
  m_enabled = enable;
  return true;
}

TabletPacket PacketFromEvent(const QTabletEvent& event) {
  TabletPacket packet;
  const Qt::MouseButtons buttons = event.buttons();
  // Qt reports the tip touching as the left button.
  const bool tip = event.type() != QEvent::TabletRelease &&
                   (buttons.testFlag(Qt::LeftButton) ||
                    (event.type() == QEvent::TabletPress && event.button() == Qt::LeftButton));
  if (tip) packet.Buttons |= 1u;
  if (buttons.testFlag(Qt::RightButton)) packet.Buttons |= 2u;
  if (buttons.testFlag(Qt::MiddleButton)) packet.Buttons |= 4u;
  const QPoint global = event.globalPosition().toPoint();
  packet.X = global.x();
  packet.Y = global.y();
  const double pressure = std::clamp(event.pressure(), 0.0, 1.0);
  // Pressure is clamped to 0..1 first; for example, 0.5 gives lround(1023.5) = 1024, and 1.0 gives
  // 2047.
  packet.NormalPressure = uint32_t(std::lround(pressure * 2047.0));
  return packet;
}

}  // namespace morvelo::app
