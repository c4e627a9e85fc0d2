#pragma once

// The canvas view as a model without widgets: the view (TImage32) shows its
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

class TImage32;
class TRubberbandLayer;

// A rectangle with floating-point edges (right and bottom exclusive once
// rounded to pixels).
struct TFloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// The rectangle of whole pixels a placement covers: each edge rounded to the
// nearest integer, halves to even.
TRect RoundRect(const TFloatRect& r);

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and buttons held during a mouse event, as bit flags.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Cursor identities, with the numbers of the platform's standard cursors; the
// program's own cursors are other numbers chosen by the application.
using TCursor = int;
inline constexpr TCursor kCursorDefault = 0;
inline constexpr TCursor kCursorSizeNESW = -6;
inline constexpr TCursor kCursorSizeNS = -7;
inline constexpr TCursor kCursorSizeNWSE = -8;
inline constexpr TCursor kCursorSizeWE = -9;
inline constexpr TCursor kCursorSizeAll = -22;

// Layer options, as bit flags for SetLayerOptions.
inline constexpr unsigned kLayerShown = 1;
inline constexpr unsigned kLayerTakesMouse = 2;
inline constexpr unsigned kLayerNoRepaint = 4;

// A layer of the view. Layers are created and owned by their view.
class TCustomLayer {
 public:
  explicit TCustomLayer(TImage32& view) : m_view(view) {}
  virtual ~TCustomLayer();
  TCustomLayer(const TCustomLayer&) = delete;
  TCustomLayer& operator=(const TCustomLayer&) = delete;

  TImage32& View() const { return m_view; }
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

  TCursor LayerCursor() const { return m_cursor; }
  void SetLayerCursor(TCursor cursor) { m_cursor = cursor; }
  // The cursor to show while the pointer is over the layer or the layer holds
  // the mouse.
  virtual TCursor CurrentCursor() const { return m_cursor; }

  // Whether the layer takes a mouse event at view point (x, y).
  virtual bool HitTest(int x, int y) const = 0;
  // The view area the layer may paint.
  virtual TRect PaintArea() const = 0;
  // Paints the part of the layer inside `rect` (view coordinates) into `dest`,
  // whose first pixel is the top-left of `rect`, rows `stride` pixels apart.
  virtual void Compose(const TRect& rect, TColor32* dest, int stride) const = 0;

  // Mouse events in view coordinates, delivered by the view.
  virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}

 protected:
  // Asks the view to repaint `rect` (view coordinates).
  void Invalidate(const TRect& rect) const;

 private:
  TImage32& m_view;
  bool m_shown = true;
  bool m_takes_mouse = false;
  bool m_no_repaint = false;
  TCursor m_cursor = kCursorDefault;
};

// A layer placed at a floating-point rectangle of the view.
class TPositionedLayer : public TCustomLayer {
 public:
  using TCustomLayer::TCustomLayer;

  const TFloatRect& Placement() const { return m_placement; }
  // Moves the layer; the old and the new area are repainted.
  void SetPlacement(const TFloatRect& placement);
  // Placement in bitmap coordinates rather than view coordinates; at scale 1
  // from the top-left corner both give the same pixels.
  bool ScaleWithView() const { return m_scale_with_view; }
  void SetScaleWithView(bool scale) { m_scale_with_view = scale; }

  // left <= x < right and top <= y < bottom of the placement.
  bool HitTest(int x, int y) const override;
  TRect PaintArea() const override { return RoundRect(m_placement); }

 protected:
  virtual void PlacementChanged() {}

 private:
  TFloatRect m_placement;
  bool m_scale_with_view = false;
};

// A bitmap (owned) painted into its placement rounded to pixels, with the
// bitmap's draw mode, stretched by nearest neighbour when the sizes differ.
// Changes the bitmap reports repaint the matching part of the placement.
class TBitmapLayer : public TPositionedLayer {
 public:
  explicit TBitmapLayer(TImage32& view);
  ~TBitmapLayer() override;

  TBitmap32& Bitmap() { return *m_bitmap; }
  const TBitmap32& Bitmap() const { return *m_bitmap; }

  void Compose(const TRect& rect, TColor32* dest, int stride) const override;

 private:
  void BitmapChanged(const TRect& bitmap_rect);

  std::unique_ptr<TBitmap32> m_bitmap;
};

// The zone of a frame under a point, in the order the hit test tries them.
enum class TFrameZone {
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
class TRubberbandLayer : public TPositionedLayer {
 public:
  // Called with the proposed new placement before it is applied; it may change
  // it.
  using TResizingHandler = std::function<void(const TRubberbandLayer&, TFloatRect&)>;

  static constexpr int kHandleSize = 3;
  static constexpr TColor32 kHandleFill = 0xFFFFFFFFu;
  static constexpr TColor32 kHandleFrame = 0xFF000000u;

  explicit TRubberbandLayer(TImage32& view);
  ~TRubberbandLayer() override;

  TPositionedLayer* FrameChild() const { return m_child; }
  // Detaches the previous child; a new child gives the frame its placement and
  // scaling. Null detaches only.
  void SetFrameChild(TPositionedLayer* child);

  double MinWidth() const { return m_min_width; }
  double MinHeight() const { return m_min_height; }
  void SetMinWidth(double width) { m_min_width = width; }
  void SetMinHeight(double height) { m_min_height = height; }
  void SetResizingHandler(TResizingHandler handler) { m_on_resizing = std::move(handler); }

  // The zone of view point (x, y) for the frame's current rectangle.
  TFrameZone ZoneAt(int x, int y) const;
  TFrameZone DragState() const { return m_drag; }

  bool HitTest(int x, int y) const override { return ZoneAt(x, y) != TFrameZone::None; }
  TRect PaintArea() const override;
  void Compose(const TRect& rect, TColor32* dest, int stride) const override;
  TCursor CurrentCursor() const override { return m_current_cursor; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TImage32;
  void PlacementChanged() override;

  TPositionedLayer* m_child = nullptr;
  double m_min_width = 10;
  double m_min_height = 10;
  TResizingHandler m_on_resizing;
  TFrameZone m_drag = TFrameZone::None;
  TFloatRect m_drag_start;
  double m_offset_x = 0;
  double m_offset_y = 0;
  TCursor m_current_cursor = kCursorDefault;
};

// The canvas view.
class TImage32 {
 public:
  using TMouseHandler = std::function<void(TMouseButton, TShiftState, int x, int y, TCustomLayer*)>;
  using TMouseMoveHandler = std::function<void(TShiftState, int x, int y, TCustomLayer*)>;
  using TWheelHandler = std::function<void(TShiftState, int x, int y)>;

  TImage32();
  ~TImage32();
  TImage32(const TImage32&) = delete;
  TImage32& operator=(const TImage32&) = delete;

  // The view's own bitmap, shown at scale 1 from the top-left corner.
  TBitmap32& Bitmap() { return *m_bitmap; }
  const TBitmap32& Bitmap() const { return *m_bitmap; }

  // Size of the control in pixels; the parts not covered by the bitmap show the
  // control colour.
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetSize(int width, int height);
  TColor Color() const { return m_color; }
  void SetColor(TColor color);

  // --- Layers ----------------------------------------------------------------

  // Appends a new layer to the list (painted last) and returns it.
  TBitmapLayer& AddBitmapLayer();
  TRubberbandLayer& AddRubberbandLayer();
  int LayerCount() const { return int(m_layers.size()); }
  TCustomLayer& Layer(int index) const { return *m_layers[size_t(index)]; }
  int IndexOf(const TCustomLayer* layer) const;
  // Frees one layer (nothing when it is not in the list).
  void DeleteLayer(TCustomLayer* layer);
  // Frees every layer, last first.
  void DeleteAllLayers();

  // --- Repainting ------------------------------------------------------------

  // Marks the whole view for repainting.
  void RepaintView();
  // Marks `rect` (view coordinates; cut to the control) for repainting.
  void Invalidate(const TRect& rect);
  // The rectangles marked since the last TakeDirtyRects, merged: no rectangle
  // lies inside another, and a long list collapses into its bounding box.
  const std::vector<TRect>& DirtyRects() const { return m_dirty; }
  std::vector<TRect> TakeDirtyRects();
  // Told when the first rectangle is marked after the list was empty, so that
  // the widget can schedule a repaint.
  void SetInvalidateHandler(std::function<void()> handler) { m_on_invalidate = std::move(handler); }

  // Composes `rect` of the view into `dest` (its first pixel is the top-left of
  // `rect`, rows `stride` pixels apart): the control colour, the own bitmap,
  // then every shown layer in list order with its draw mode. The work is
  // proportional to the rectangle.
  void ComposeRect(const TRect& rect, TColor32* dest, int stride) const;

  // Draws the view's picture into `dest`: the own bitmap into `rect`, then
  // every shown layer in list order, as on screen (the control colour is not
  // drawn). At one-to-one scale (rect the size of the own bitmap) layers keep
  // their pixels; otherwise the one-to-one picture is stretched into `rect` by
  // nearest neighbour. Reports `rect` changed on `dest`.
  void PaintViewTo(TBitmap32& dest, const TRect& rect) const;

  // --- Mouse -----------------------------------------------------------------

  // Mouse events in view coordinates. A press goes to the layer holding the
  // mouse, or else to the topmost shown layer that takes mouse input and
  // whose hit test accepts the point; that layer holds the mouse until no
  // button remains down. The main window's handler then gets the same event
  // with that layer (or null).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseWheel(TShiftState shift, int delta, int x, int y);
  void DoubleClick();

  void SetMouseDownHandler(TMouseHandler h) { m_on_mouse_down = std::move(h); }
  void SetMouseMoveHandler(TMouseMoveHandler h) { m_on_mouse_move = std::move(h); }
  void SetMouseUpHandler(TMouseHandler h) { m_on_mouse_up = std::move(h); }
  void SetMouseWheelUpHandler(TWheelHandler h) { m_on_wheel_up = std::move(h); }
  void SetMouseWheelDownHandler(TWheelHandler h) { m_on_wheel_down = std::move(h); }
  void SetDoubleClickHandler(std::function<void()> h) { m_on_double_click = std::move(h); }

  // Whether the view holds the mouse (moves and the release arrive even
  // outside it), and which layer, if any, receives them.
  bool MouseCaptured() const { return m_captured; }
  TCustomLayer* MouseListener() const { return m_listener; }
  // The cursor to show now: the capturing or hovered layer's, else the view's.
  TCursor CurrentCursor() const;
  TCursor Cursor() const { return m_cursor; }
  void SetCursor(TCursor cursor) { m_cursor = cursor; }

  // The topmost shown layer that takes mouse input at (x, y), or null.
  TCustomLayer* LayerAt(int x, int y) const;

 private:
  friend class TCustomLayer;
  void MoveLayer(TCustomLayer* layer, int new_index);
  void LayerDestroyed(TCustomLayer* layer);
  void Compose(const TRect& rect, TColor32* dest, int stride, bool fill_background) const;

  std::unique_ptr<TBitmap32> m_bitmap;
  int m_width = 0;
  int m_height = 0;
  TColor m_color = 0;
  TCursor m_cursor = kCursorDefault;
  std::vector<std::unique_ptr<TCustomLayer>> m_layers;
  bool m_deleting = false;

  std::vector<TRect> m_dirty;
  std::function<void()> m_on_invalidate;

  TCustomLayer* m_listener = nullptr;
  TCustomLayer* m_hover = nullptr;
  unsigned m_buttons = 0;
  bool m_captured = false;
  TMouseHandler m_on_mouse_down;
  TMouseMoveHandler m_on_mouse_move;
  TMouseHandler m_on_mouse_up;
  TWheelHandler m_on_wheel_up;
  TWheelHandler m_on_wheel_down;
  std::function<void()> m_on_double_click;
};

// Combines `count` source pixels into `dst` by `mode`: opaque copy, blend
// with `master_alpha`, or the transparent rule keyed on `outer`.
void CombineRow(TDrawMode mode, const TColor32* src, TColor32* dst, int count,
                uint32_t master_alpha, TColor32 outer);

}  // namespace morvelo
