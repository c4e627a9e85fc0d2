/*
 * Opens the tablet context only when Qt lists a stylus or airbrush device; a context that opens
 * starts enabled, and Enable refuses every change until Open has succeeded.
 */
#include "app/qt_tablet_device.h"

#include <QInputDevice>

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

}  // namespace morvelo::app
