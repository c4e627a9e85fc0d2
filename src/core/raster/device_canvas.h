#pragma once

namespace morvelo {

class TBitmap32;

// The pen-and-brush drawing surface bound to a bitmap's pixels. Owned by its
// bitmap (TBitmap32::DeviceCanvas()); its pen, brush and font persist between
// calls.
class TDeviceCanvas {
 public:
  explicit TDeviceCanvas(TBitmap32& bitmap) : m_bitmap(bitmap) {}

 private:
  TBitmap32& m_bitmap;
};

}  // namespace morvelo
