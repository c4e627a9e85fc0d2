#pragma once

// The canvas view as a model without widgets: the view (CanvasViewModel)
// shows its own bitmap at scale 1 from its top-left corner and, over it, an
// ordered list of layers. It routes pointer input to the layers that take it,
// collects the rectangles that need repainting, and composes any rectangle of
// its picture into a 32-bit buffer (what the Qt view blits) or flattens it
// into a bitmap.
//
// View coordinates, bitmap coordinates and layer coordinates are the same
// pixels: there is no zoom. Used only on the user-interface thread.

#include <functional>
#include <memory>
#include <vector>

#include "core/canvas/bitmap_layer.h"
#include "core/canvas/layer.h"
#include "core/canvas/selection_frame.h"
#include "core/raster/bitmap32.h"
#include "core/system/types.h"

namespace morvelo {

class CanvasViewModel {
 public:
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

  // --- Pointer ---------------------------------------------------------------

  // Pointer input in view pixels. A press goes to the topmost shown layer
  // that takes pointer input and whose hit test accepts the point; that layer
  // then holds the pointer: it receives the moves and the release of that
  // press wherever they are. Returns the layer that took the press, or null
  // when none did (the press is then the drawing tools').
  Layer* PointerDown(Point at);
  // A move goes to the holding layer, or else to the layer under the pointer
  // (which chooses its cursor by it).
  void PointerMove(Point at);
  // The release goes to the holding layer, which then lets go.
  void PointerUp(Point at);

  Layer* PointerHolder() const { return m_holder; }
  // The cursor to show now: the holding or hovered layer's, else the view's.
  CursorId CurrentCursor() const;
  CursorId Cursor() const { return m_cursor; }
  void SetCursor(CursorId cursor) { m_cursor = cursor; }

  // The topmost shown layer that takes pointer input at `at`, or null.
  Layer* LayerAt(Point at) const;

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

  std::vector<Rect> m_dirty;
  std::function<void()> m_on_invalidate;

  Layer* m_holder = nullptr;
  Layer* m_hover = nullptr;
};

}  // namespace morvelo
