// One brush segment from the drawing engine to the picture Qt blits: the tool
// controller draws the segment into the drawing layer, the view reports the
// changed rectangle, and only that rectangle is composed into the image of
// the whole canvas. The cost must follow the touched area, not the canvas.
#include <benchmark/benchmark.h>

#ifdef MORVELO_BENCH_QT

#include <QImage>

#include "core/drawing/canvas_model.h"
#include "core/drawing/drawing_host.h"
#include "core/drawing/tool_controller.h"

namespace morvelo {
namespace {

// A host that answers every question with "no" and shows nothing.
class QuietHost final : public DrawingHost {
 public:
  void SetCanvasCursor(CanvasCursor) override {}
  void FocusCanvas() override {}
  void ShowSelectionBox(const Rect&) override {}
  void HideSelectionBox() override {}
  void ShowTextPanel(Point, ColorRef, ColorRef, int, bool) override {}
  void HideTextPanel() override {}
  bool TextPanelVisible() const override { return false; }
  Point TextPanelPosition() const override { return {}; }
  std::vector<std::string> TextPanelLines() const override { return {}; }
  TextPanelFont TextPanelFontInfo() const override { return {}; }
  void ClearTextPanel() override {}
  bool AskYesNo(const std::string&, MessageIcon) override { return false; }
  void ShowMessage(const std::string&) override {}
  void ShowNotification(const std::string&) override {}
  bool ShadowChecked() const override { return false; }
  bool TextInputHasFocus() const override { return false; }
  void PenSizeGlyphChanged(int) override {}
  void ColorSamplesChanged(ColorRef) override {}
  void ShowPointerPosition(int, int) override {}
  void StoreSetting(const std::string&, const std::string&) override {}
  void OfferDriverDownload() override {}
  void ScrollCanvasBy(int) override {}
  void ScrollCanvasLines(int) override {}
};

void SegmentToScreen(benchmark::State& state, int width, int height) {
  CanvasModel canvas;
  if (!canvas.SetupCanvas(width, height, RGBColor(255, 255, 255)).ok()) {
    state.SkipWithError("canvas");
    return;
  }
  QImage screen(width, height, QImage::Format_RGB32);
  const int stride = int(screen.bytesPerLine() / 4);
  auto* pixels = reinterpret_cast<Color32*>(screen.bits());
  canvas.View().ComposeRect(Rect{0, 0, width, height}, pixels, stride);
  canvas.View().TakeDirtyRects();

  QuietHost host;
  ToolController tools(canvas, host);
  tools.SelectTool(ToolChoice::MediumBrush);  // medium brush pen; no tablet: the offer is declined
  const int y = height / 2;
  const int x = width / 2;
  tools.State().LastWidth = 8;
  tools.PointerDown(MouseButton::Left, x, y);
  int step = 0;
  for (auto _ : state) {
    // Back and forth over the same short segment: a packet's worth of ink.
    const int to_x = x + ((step++ & 1) ? 0 : 24);
    tools.PointerMove(to_x, y + 6);
    for (const Rect& r : canvas.View().TakeDirtyRects()) {
      canvas.View().ComposeRect(r, pixels + ptrdiff_t(r.Top) * stride + r.Left, stride);
    }
    benchmark::DoNotOptimize(pixels);
  }
}

void BM_SegmentToScreen_4K(benchmark::State& state) { SegmentToScreen(state, 3840, 2160); }
void BM_SegmentToScreen_1K(benchmark::State& state) { SegmentToScreen(state, 1024, 768); }

BENCHMARK(BM_SegmentToScreen_4K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentToScreen_1K)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvelo

#endif  // MORVELO_BENCH_QT
