#pragma once

// The canvas view as a model without widgets: the view (CanvasViewModel) shows its
// own bitmap at scale 1 from its top-left corner and, over it, an ordered list
// of layers. It routes mouse input to the layers, collects the rectangles that
// need repainting, and composes any rectangle of its picture into a 32-bit
// buffer (what the Qt view blits) or flattens it into a bitmap.
//
// View coordinates, bitmap coordinates and layer coordinates are the same
// pixels: there is no zoom. Used only on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/system/types.h"

namespace morvelo {

class CanvasViewModel;
class SelectionFrame;

// A rectangle with floating-point edges (right and bottom exclusive once
// rounded to pixels).
struct FloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

// The rectangle of whole pixels a placement covers: each edge rounded to the
// nearest integer, halves to even.
Rect RoundRect(const FloatRect& r);

enum class MouseButton { Left, Right, Middle };

// Modifier keys and buttons held during a mouse event, as bit flags.
using ShiftState = unsigned;
inline constexpr ShiftState kShiftKey = 1;
inline constexpr ShiftState kAltKey = 2;
inline constexpr ShiftState kCtrlKey = 4;
inline constexpr ShiftState kLeftButtonHeld = 8;
inline constexpr ShiftState kRightButtonHeld = 16;
inline constexpr ShiftState kMiddleButtonHeld = 32;
inline constexpr ShiftState kDoubleClick = 64;

// Cursor identities: 0 and the negative numbers below are the standard
// cursors; the program's own cursors are other numbers chosen by the
// application.
using CursorId = int;
inline constexpr CursorId kCursorDefault = 0;
inline constexpr CursorId kCursorSizeNESW = -6;
inline constexpr CursorId kCursorSizeNS = -7;
inline constexpr CursorId kCursorSizeNWSE = -8;
inline constexpr CursorId kCursorSizeWE = -9;
inline constexpr CursorId kCursorSizeAll = -22;

// Layer options, as bit flags for SetLayerOptions.
inline constexpr unsigned kLayerShown = 1;
inline constexpr unsigned kLayerTakesMouse = 2;
inline constexpr unsigned kLayerNoRepaint = 4;

// A layer of the view. Layers are created and owned by their view.
class Layer {
 public:
  explicit Layer(CanvasViewModel& view) : m_view(view) {}
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  CanvasViewModel& View() const { return m_view; }
  // Position in the view's layer list; 0 is painted first.
  int Index() const;
  // Moves the layer to the end of the list (painted last) or to index 0.
  void RaiseToTop();
  void LowerToBottom();

  bool Shown() const { return m_shown; }
  // Showing or hiding repaints the layer's area.
  void SetShown(bool shown);
  bool TakesMouse() const { return m_takes_mouse; }
  // Changes of the layer's content do not ask for repainting by themselves
  // (it still paints when the view repaints).
  bool NoRepaint() const { return m_no_repaint; }
  // Sets shown, mouse input and no-repaint together (kLayer... flags).
  void SetLayerOptions(unsigned options);
  unsigned LayerOptions() const;

  CursorId LayerCursor() const { return m_cursor; }
  void SetLayerCursor(CursorId cursor) { m_cursor = cursor; }
  // The cursor to show while the pointer is over the layer or the layer holds
  // the mouse.
  virtual CursorId CurrentCursor() const { return m_cursor; }

  // Whether the layer takes a mouse event at view point (x, y).
  virtual bool HitTest(int x, int y) const = 0;
  // The view area the layer may paint.
  virtual Rect PaintArea() const = 0;
  // Paints the part of the layer inside `rect` (view coordinates) into `dest`,
  // whose first pixel is the top-left of `rect`, rows `stride` pixels apart.
  virtual void Compose(const Rect& rect, Color32* dest, int stride) const = 0;

  // Mouse events in view coordinates, delivered by the view.
  virtual void MouseDown(MouseButton, ShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseMove(ShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseUp(MouseButton, ShiftState, int /*x*/, int /*y*/) {}

 protected:
  // Asks the view to repaint `rect` (view coordinates).
  void Invalidate(const Rect& rect) const;

 private:
  CanvasViewModel& m_view;
  bool m_shown = true;
  bool m_takes_mouse = false;
  bool m_no_repaint = false;
  CursorId m_cursor = kCursorDefault;
};

// A layer placed at a floating-point rectangle of the view.
class PositionedLayer : public Layer {
 public:
  using Layer::Layer;

  const FloatRect& Placement() const { return m_placement; }
  // Moves the layer; the old and the new area are repainted.
  void SetPlacement(const FloatRect& placement);
  // Placement in bitmap coordinates rather than view coordinates; at scale 1
  // from the top-left corner both give the same pixels.
  bool ScaleWithView() const { return m_scale_with_view; }
  void SetScaleWithView(bool scale) { m_scale_with_view = scale; }

  // left <= x < right and top <= y < bottom of the placement.
  bool HitTest(int x, int y) const override;
  Rect PaintArea() const override { return RoundRect(m_placement); }

 protected:
  virtual void PlacementChanged() {}

 private:
  FloatRect m_placement;
  bool m_scale_with_view = false;
};

// A bitmap (owned) painted into its placement rounded to pixels, with the
// bitmap's draw mode, stretched by nearest neighbour when the sizes differ.
// Changes the bitmap reports repaint the matching part of the placement.
class BitmapLayer : public PositionedLayer {
 public:
  explicit BitmapLayer(CanvasViewModel& view);
  ~BitmapLayer() override;

  Bitmap32& Bitmap() { return *m_bitmap; }
  const Bitmap32& Bitmap() const { return *m_bitmap; }

  void Compose(const Rect& rect, Color32* dest, int stride) const override;

 private:
  void BitmapChanged(const Rect& bitmap_rect);

  std::unique_ptr<Bitmap32> m_bitmap;
};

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

  double MinWidth() const { return m_min_width; }
  double MinHeight() const { return m_min_height; }
  void SetMinWidth(double width) { m_min_width = width; }
  void SetMinHeight(double height) { m_min_height = height; }
  void SetResizingHandler(ResizingHandler handler) { m_on_resizing = std::move(handler); }

  // The zone of view point (x, y) for the frame's current rectangle.
  FrameZone ZoneAt(int x, int y) const;
  FrameZone DragState() const { return m_drag; }

  bool HitTest(int x, int y) const override { return ZoneAt(x, y) != FrameZone::None; }
  Rect PaintArea() const override;
  void Compose(const Rect& rect, Color32* dest, int stride) const override;
  CursorId CurrentCursor() const override { return m_current_cursor; }

  void MouseDown(MouseButton button, ShiftState shift, int x, int y) override;
  void MouseMove(ShiftState shift, int x, int y) override;
  void MouseUp(MouseButton button, ShiftState shift, int x, int y) override;

 private:
  friend class CanvasViewModel;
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

// The canvas view.
class CanvasViewModel {
 public:
  using MouseHandler = std::function<void(MouseButton, ShiftState, int x, int y, Layer*)>;
  using MouseMoveHandler = std::function<void(ShiftState, int x, int y, Layer*)>;

  CanvasViewModel();
  ~CanvasViewModel();
  CanvasViewModel(const CanvasViewModel&) = delete;
  CanvasViewModel& operator=(const CanvasViewModel&) = delete;

  // The view's own bitmap, shown at scale 1 from the top-left corner.
  Bitmap32& Bitmap() { return *m_bitmap; }
  const Bitmap32& Bitmap() const { return *m_bitmap; }

  // Size of the control in pixels; the parts not covered by the bitmap show the
  // control colour.
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetSize(int width, int height);
  ColorRef Color() const { return m_color; }
  void SetColor(ColorRef color);

  // --- Layers ----------------------------------------------------------------

  // Appends a new layer to the list (painted last) and returns it.
  BitmapLayer& AddBitmapLayer();
  SelectionFrame& AddSelectionFrame();
  int LayerCount() const { return int(m_layers.size()); }
  Layer& LayerByIndex(int index) const { return *m_layers[size_t(index)]; }
  int IndexOf(const Layer* layer) const;
  // Frees one layer (nothing when it is not in the list).
  void DeleteLayer(Layer* layer);
  // Frees every layer, last first.
  void DeleteAllLayers();

  // --- Repainting ------------------------------------------------------------

  // Marks the whole view for repainting.
  void RepaintView();
  // Marks `rect` (view coordinates; cut to the control) for repainting.
  void Invalidate(const Rect& rect);
  // The rectangles marked since the last TakeDirtyRects, merged: no rectangle
  // lies inside another, and a long list collapses into its bounding box.
  const std::vector<Rect>& DirtyRects() const { return m_dirty; }
  std::vector<Rect> TakeDirtyRects();
  // Told when the first rectangle is marked after the list was empty, so that
  // the widget can schedule a repaint.
  void SetInvalidateHandler(std::function<void()> handler) { m_on_invalidate = std::move(handler); }

  // Composes `rect` of the view into `dest` (its first pixel is the top-left of
  // `rect`, rows `stride` pixels apart): the control colour, the own bitmap,
  // then every shown layer in list order with its draw mode. The work is
  // proportional to the rectangle.
  void ComposeRect(const Rect& rect, Color32* dest, int stride) const;

  // Draws the view's picture into `dest`: the own bitmap into `rect`, then
  // every shown layer in list order, as on screen (the control colour is not
  // drawn). At one-to-one scale (rect the size of the own bitmap) layers keep
  // their pixels; otherwise the one-to-one picture is stretched into `rect` by
  // nearest neighbour. Reports `rect` changed on `dest`.
  void PaintViewTo(Bitmap32& dest, const Rect& rect) const;

  // --- Mouse -----------------------------------------------------------------

  // Mouse events in view coordinates. A press goes to the layer holding the
  // mouse, or else to the topmost shown layer that takes mouse input and
  // whose hit test accepts the point; that layer holds the mouse until no
  // button remains down. The main window's handler then gets the same event
  // with that layer (or null).
  void MouseDown(MouseButton button, ShiftState shift, int x, int y);
  void MouseMove(ShiftState shift, int x, int y);
  void MouseUp(MouseButton button, ShiftState shift, int x, int y);

  void SetMouseDownHandler(MouseHandler h) { m_on_mouse_down = std::move(h); }
  void SetMouseMoveHandler(MouseMoveHandler h) { m_on_mouse_move = std::move(h); }
  void SetMouseUpHandler(MouseHandler h) { m_on_mouse_up = std::move(h); }

  // Whether the view holds the mouse (moves and the release arrive even
  // outside it), and which layer, if any, receives them.
  bool MouseCaptured() const { return m_captured; }
  Layer* MouseListener() const { return m_listener; }
  // The cursor to show now: the capturing or hovered layer's, else the view's.
  CursorId CurrentCursor() const;
  CursorId Cursor() const { return m_cursor; }
  void SetCursor(CursorId cursor) { m_cursor = cursor; }

  // The topmost shown layer that takes mouse input at (x, y), or null.
  Layer* LayerAt(int x, int y) const;

 private:
  friend class Layer;
  void MoveLayer(Layer* layer, int new_index);
  void LayerDestroyed(Layer* layer);
  void Compose(const Rect& rect, Color32* dest, int stride, bool fill_background) const;

  std::unique_ptr<Bitmap32> m_bitmap;
  int m_width = 0;
  int m_height = 0;
  ColorRef m_color = 0;
  CursorId m_cursor = kCursorDefault;
  std::vector<std::unique_ptr<Layer>> m_layers;
  bool m_deleting = false;

  std::vector<Rect> m_dirty;
  std::function<void()> m_on_invalidate;

  Layer* m_listener = nullptr;
  Layer* m_hover = nullptr;
  unsigned m_buttons = 0;
  bool m_captured = false;
  MouseHandler m_on_mouse_down;
  MouseMoveHandler m_on_mouse_move;
  MouseHandler m_on_mouse_up;
};

// Combines `count` source pixels into `dst` by `mode`: opaque copy, blend
// with `master_alpha`, or the transparent rule keyed on `outer`.
void CombineRow(DrawMode mode, const Color32* src, Color32* dst, int count, uint32_t master_alpha,
                Color32 outer);

}  // namespace morvelo
