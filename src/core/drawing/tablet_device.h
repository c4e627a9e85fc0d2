#pragma once

namespace morvelo {

// The pen tablet's driver. Pen input itself reaches the drawing engine as
// input points (ToolController::HandlePointer); this only opens and switches
// the driver's context.
class TabletDevice {
 public:
  virtual ~TabletDevice() = default;
  // Whether the tablet driver is present at all (for the whole run).
  virtual bool IsAvailable() const = 0;
  // Opens the context; false when the tablet cannot be reached.
  virtual bool Open() = 0;
  // Switches an open context on or off; the driver's answer.
  virtual bool Enable(bool enable) = 0;
};

}  // namespace morvelo
