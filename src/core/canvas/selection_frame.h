#pragma once

#include <functional>

#include "core/canvas/positioned_layer.h"

namespace morvelo {

// The zone of a frame under a point, in the order the hit test tries them.
enum class FrameZone {
  None,
  BottomRight,
  BottomLeft,
  TopRight,
  TopLeft,
  Right,
  Bottom,
  Left,
  Top,
  Move,
};

// The frame with handles that the user drags to move and resize another
// positioned layer (its FrameChild).
class SelectionFrame : public PositionedLayer {
 public:
  // Called with the proposed new placement before it is applied; it may change
  // it.
  using ResizingHandler = std::function<void(const SelectionFrame&, FloatRect&)>;

  static constexpr int kHandleSize = 3;
  static constexpr Color32 kHandleFill = 0xFFFFFFFFu;
  static constexpr Color32 kHandleFrame = 0xFF000000u;

  explicit SelectionFrame(CanvasViewModel& view);
  ~SelectionFrame() override;

  PositionedLayer* FrameChild() const { return m_child; }
  // Detaches the previous child; a new child gives the frame its placement and
  // scaling. Null detaches only.
  void SetFrameChild(PositionedLayer* child);
  // The child is being freed: the frame lets go of it and of any drag.
  void ChildDestroyed(const Layer* layer);

  double MinWidth() const { return m_min_width; }
  double MinHeight() const { return m_min_height; }
  void SetMinWidth(double width) { m_min_width = width; }
  void SetMinHeight(double height) { m_min_height = height; }
  void SetResizingHandler(ResizingHandler handler) { m_on_resizing = std::move(handler); }

  // The zone of view pixel `at` for the frame's current rectangle: the
  // handles reach kHandleSize + 1 pixels beyond the corner and edge pixels.
  FrameZone ZoneAt(Point at) const;
  FrameZone DragState() const { return m_drag; }

  bool HitTest(Point at) const override { return ZoneAt(at) != FrameZone::None; }
  Rect PaintArea() const override;
  void Compose(const Rect& rect, Color32* dest, int stride) const override;
  CursorId CurrentCursor() const override { return m_current_cursor; }

  // A press on a handle resizes by that handle, inside the frame moves it;
  // the moves of the press apply it, the release ends it. Moves without a
  // press only choose the cursor of the zone under the pointer.
  void PointerDown(Point at) override;
  void PointerMove(Point at) override;
  void PointerUp(Point at) override;

 private:
  void PlacementChanged() override;

  PositionedLayer* m_child = nullptr;
  double m_min_width = 10;
  double m_min_height = 10;
  ResizingHandler m_on_resizing;
  FrameZone m_drag = FrameZone::None;
  FloatRect m_drag_start;
  double m_offset_x = 0;
  double m_offset_y = 0;
  CursorId m_current_cursor = kCursorDefault;
};

}  // namespace morvelo
