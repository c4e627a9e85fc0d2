/*
 * Builds and rebuilds one canvas inside a CanvasViewModel. SetupCanvas checks the size with
 * CheckCanvasSize and then calls Build. Build drops the selection and every layer pointer, deletes
 * all view layers, and creates the background, drawing, preview and floating bitmap layers anew.
 * ClearOverlay and ClearDrawing reset the preview and drawing layers in place. SetSelection reuses
 * a single selection frame layer in the view.
 */
#include "core/canvas/canvas_model.h"

#include <new>
#include <string>

namespace morvelo {

namespace {
constexpr Color32 kPreviewKey = 0xFF000000u;  // opaque black: "nothing previewed"
}

CanvasModel::CanvasModel() : m_view(std::make_unique<CanvasViewModel>()) {}
CanvasModel::~CanvasModel() = default;

// A size refused by CheckCanvasSize returns before Build, so the old canvas stays. When memory
// runs out part way through, the canvas is rebuilt at 1 x 1 so that every layer pointer is valid
// again before the error is returned.
Status CanvasModel::SetupCanvas(int width, int height, ColorRef color) {
  auto size = CheckCanvasSize(width, height);
  if (!size.ok()) return size.error();
  try {
    Build(size->Width, size->Height, color);
  } catch (const std::bad_alloc&) {
    Build(1, 1, color);
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法建立 " + std::to_string(size->Width) +
                                                 " × " + std::to_string(size->Height) + " 的画布");
  }
  return {};
}

// SetSelection(nullptr) runs first, while the old frame still exists. m_frame is then nulled
// because DeleteAllLayers frees the frame along with every other layer.
void CanvasModel::Build(int width, int height, ColorRef color) {
  SetSelection(nullptr);
  m_frame = nullptr;
  m_background = m_drawing = m_preview = m_floating = nullptr;
  m_width = m_height = 0;
  CanvasViewModel& view = *m_view;
  view.Bitmap().FillAll(0xFF000000u);
  view.DeleteAllLayers();
  // Release the old pixels before asking for the new ones.
  view.Bitmap().SetDimensions(0, 0);

  view.SetSize(width, height);
  view.SetColor(color);
  view.Bitmap().SetDimensions(width, height);
  view.Bitmap().FillAll(ToColor32(color));

  const FloatRect placement{0, 0, double(width), double(height)};
  auto make_layer = [&](DrawMode mode) -> BitmapLayer& {
    BitmapLayer& layer = view.AddBitmapLayer();
    layer.SetPlacement(placement);
    layer.Bitmap().SetDimensions(width, height);
    layer.Bitmap().SetDrawMode(mode);
    layer.Bitmap().SetOuterColor(layer.Bitmap().PixelAt(0, 0));
    return layer;
  };
  BitmapLayer& background = make_layer(DrawMode::Blend);
  BitmapLayer& drawing = make_layer(DrawMode::Blend);
  drawing.RaiseToTop();
  BitmapLayer& preview = make_layer(DrawMode::Transparent);
  // m_preview must be set before ClearOverlay, which does nothing while it is null.
  m_preview = &preview;
  ClearOverlay();
  BitmapLayer& floating = view.AddBitmapLayer();
  floating.Bitmap().SetDrawMode(DrawMode::Transparent);
  floating.SetShown(false);
  floating.LowerToBottom();

  m_background = &background;
  m_drawing = &drawing;
  m_floating = &floating;
  m_width = width;
  m_height = height;
  m_color = color;
}

void CanvasModel::ClearOverlay() {
  if (m_preview == nullptr) return;
  Bitmap32& bitmap = m_preview->Bitmap();
  bitmap.FillAll(kPreviewKey);
  bitmap.SetDrawMode(DrawMode::Transparent);
  // An empty bitmap has no pixel (0, 0) to read, so the key colour itself becomes the outer
  // colour.
  bitmap.SetOuterColor(bitmap.Empty() ? kPreviewKey : bitmap.PixelAt(0, 0));
  m_preview->LowerToBottom();
  m_preview->SetShown(false);
}

void CanvasModel::ClearDrawing() {
  if (m_drawing == nullptr) return;
  Bitmap32& bitmap = m_drawing->Bitmap();
  bitmap.FillBlock(Rect{0, 0, bitmap.Width(), bitmap.Height()}, bitmap.OuterColor());
}

// Passing the current selection again does nothing. A frame that is being detached is taken off
// its child and given only kLayerNoRepaint, which drops kLayerShown. Its old area is covered by
// repainting the whole view. An existing frame is reused and raised to the top instead of adding
// another one.
void CanvasModel::SetSelection(PositionedLayer* layer_or_null) {
  if (layer_or_null == m_selection) return;
  if (m_frame != nullptr) {
    m_frame->SetFrameChild(nullptr);
    m_frame->SetLayerOptions(kLayerNoRepaint);
    m_view->RepaintView();
  }
  m_selection = layer_or_null;
  if (layer_or_null == nullptr) return;
  if (m_frame != nullptr) {
    m_frame->RaiseToTop();
  } else {
    m_frame = &m_view->AddSelectionFrame();
    m_frame->SetMinWidth(1);
    m_frame->SetMinHeight(1);
  }
  m_frame->SetFrameChild(layer_or_null);
  m_frame->SetLayerOptions(kLayerShown | kLayerTakesPointer | kLayerNoRepaint);
  // The resizing handler accepts every proposed rectangle unchanged.
  m_frame->SetResizingHandler([](const SelectionFrame&, FloatRect&) {});
  m_frame->SetLayerCursor(kCursorSizeAll);
}

}  // namespace morvelo
