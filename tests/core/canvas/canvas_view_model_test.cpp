#include "core/canvas/canvas_view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/raster/bitmap32.h"

namespace morvelo {
namespace {

constexpr Color32 kWhite = 0xFFFFFFFFu;
constexpr Color32 kBlack = 0xFF000000u;

TEST(LayerStack, ListOrderRaiseAndLower) {
  CanvasViewModel view;
  view.Bitmap().SetDimensions(20, 20);
  BitmapLayer& a = view.AddBitmapLayer();
  BitmapLayer& b = view.AddBitmapLayer();
  BitmapLayer& c = view.AddBitmapLayer();
  BitmapLayer& d = view.AddBitmapLayer();
  EXPECT_EQ(d.Index(), 3);  // appended: painted last

  (void)view.TakeDirtyRects();
  a.LowerToBottom();  // already first: nothing changes, nothing to repaint
  EXPECT_EQ(a.Index(), 0);
  EXPECT_TRUE(view.DirtyRects().empty());

  a.RaiseToTop();
  EXPECT_EQ(a.Index(), 3);
  EXPECT_EQ(b.Index(), 0);
  c.LowerToBottom();
  EXPECT_EQ(c.Index(), 0);
  EXPECT_EQ(b.Index(), 1);
  EXPECT_EQ(d.Index(), 2);

  view.DeleteAllLayers();
  EXPECT_EQ(view.LayerCount(), 0);
}

TEST(SelectionFrame, HitZones) {
  CanvasViewModel view;
  SelectionFrame& frame = view.AddSelectionFrame();
  frame.SetPlacement({10, 20, 110, 80});  // last column 109, last row 79, middles 59 and 49
  struct Case {
    int x, y;
    FrameZone zone;
  };
  const Case cases[] = {
      {109, 79, FrameZone::BottomRight}, {113, 83, FrameZone::BottomRight},
      {114, 79, FrameZone::None},        {10, 79, FrameZone::BottomLeft},
      {109, 20, FrameZone::TopRight},    {10, 20, FrameZone::TopLeft},
      {6, 16, FrameZone::TopLeft},       {14, 24, FrameZone::TopLeft},
      {109, 49, FrameZone::Right},       {109, 53, FrameZone::Right},
      {109, 54, FrameZone::Move},        {59, 79, FrameZone::Bottom},
      {10, 49, FrameZone::Left},         {59, 20, FrameZone::Top},
      {55, 16, FrameZone::Top},          {50, 40, FrameZone::Move},
      {5, 49, FrameZone::None},          {110, 50, FrameZone::Right},
      {115, 50, FrameZone::None},        {59, 85, FrameZone::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame.ZoneAt(Point{c.x, c.y}), c.zone) << c.x << "," << c.y;
  }
  // Overlapping zones of a tiny frame: the bottom-right corner is tried first.
  frame.SetPlacement({0, 0, 3, 3});
  EXPECT_EQ(frame.ZoneAt(Point{1, 1}), FrameZone::BottomRight);
}

struct FrameFixture : ::testing::Test {
  FrameFixture() : piece(view.AddBitmapLayer()), frame(view.AddSelectionFrame()) {
    view.SetSize(200, 200);
    view.Bitmap().SetDimensions(200, 200);
    piece.Bitmap().SetDimensions(50, 50);
    piece.SetPlacement({30, 40, 80, 90});
    frame.SetLayerOptions(kLayerShown | kLayerTakesPointer | kLayerNoRepaint);
    frame.SetMinWidth(1);
    frame.SetMinHeight(1);
    frame.SetResizingHandler([](const SelectionFrame&, FloatRect&) {});
    frame.SetFrameChild(&piece);
  }

  // A press at `from`, a move to `to` and the release there.
  void Drag(Point from, Point to) {
    EXPECT_EQ(view.PointerDown(from), &frame);
    view.PointerMove(to);
    view.PointerUp(to);
  }

  CanvasViewModel view;
  BitmapLayer& piece;
  SelectionFrame& frame;
};

TEST_F(FrameFixture, DragInsideMovesTheChildByExactlyTheDrag) {
  EXPECT_EQ(frame.Placement(), (FloatRect{30, 40, 80, 90}));
  EXPECT_EQ(view.PointerDown({50, 60}), &frame);
  EXPECT_EQ(view.PointerHolder(), &frame);
  view.PointerMove({61, 63});
  view.PointerMove({70, 70});
  view.PointerUp({70, 70});
  EXPECT_EQ(view.PointerHolder(), nullptr);
  EXPECT_EQ(piece.Placement(), (FloatRect{50, 50, 100, 100}));
  EXPECT_EQ(frame.Placement(), piece.Placement());

  // The moves of a held press reach the frame even far outside it and
  // outside the view.
  Drag({60, 60}, {-100, 300});
  EXPECT_EQ(piece.Placement(), (FloatRect{-110, 290, -60, 340}));
}

TEST_F(FrameFixture, ResizingStopsAtTheMinimumSize) {
  // Frame (30, 40)-(80, 90): last column 79, last row 89, middles 54 and 64.
  struct Case {
    const char* name;
    Point press, to;
    FloatRect result;
  };
  const Case cases[] = {
      {"right edge past the left", {79, 64}, {10, 64}, {30, 40, 31, 90}},
      {"left edge past the right", {30, 64}, {150, 64}, {79, 40, 80, 90}},
      {"bottom edge past the top", {54, 89}, {54, 0}, {30, 40, 80, 41}},
      {"top-left corner outwards", {30, 40}, {20, 25}, {20, 25, 80, 90}},
      {"bottom-right corner inwards", {79, 89}, {60, 70}, {30, 40, 60, 70}},
  };
  for (const Case& c : cases) {
    frame.SetPlacement({30, 40, 80, 90});
    Drag(c.press, c.to);
    EXPECT_EQ(piece.Placement(), c.result) << c.name;
  }
  // At the creation minimum of 10 the same drag stops at width 10.
  frame.SetMinWidth(10);
  frame.SetPlacement({30, 40, 80, 90});
  Drag({79, 64}, {10, 64});
  EXPECT_EQ(piece.Placement(), (FloatRect{30, 40, 40, 90}));
}

TEST_F(FrameFixture, CursorFollowsTheZoneAndDeletingTheChildDetaches) {
  frame.SetLayerCursor(kCursorSizeAll);
  const struct {
    Point at;
    CursorId cursor;
  } cases[] = {{{30, 40}, kCursorSizeNWSE}, {{79, 40}, kCursorSizeNESW},
               {{79, 64}, kCursorSizeWE},   {{54, 89}, kCursorSizeNS},
               {{50, 60}, kCursorSizeAll},  {{150, 150}, kCursorDefault}};
  for (const auto& c : cases) {
    view.PointerMove(c.at);
    EXPECT_EQ(view.CurrentCursor(), c.cursor) << c.at.X << "," << c.at.Y;
  }

  view.DeleteLayer(&piece);
  EXPECT_EQ(frame.FrameChild(), nullptr);
  Drag({50, 60}, {55, 60});  // drags the frame alone, safely
  EXPECT_EQ(frame.Placement(), (FloatRect{35, 40, 85, 90}));
}

TEST(LayerStack, PointerGoesToTheTopmostLayerThatTakesIt) {
  CanvasViewModel view;
  view.Bitmap().SetDimensions(100, 100);
  BitmapLayer& low = view.AddBitmapLayer();
  BitmapLayer& high = view.AddBitmapLayer();
  BitmapLayer& deaf = view.AddBitmapLayer();
  low.SetPlacement({0, 0, 60, 60});
  high.SetPlacement({40, 40, 100, 100});
  deaf.SetPlacement({0, 0, 100, 100});
  low.SetLayerOptions(kLayerShown | kLayerTakesPointer);
  high.SetLayerOptions(kLayerShown | kLayerTakesPointer);
  deaf.SetLayerOptions(kLayerShown);

  struct Case {
    Point at;
    Layer* layer;
  };
  const Case presses[] = {
      {{50, 50}, &high}, {{10, 10}, &low}, {{99, 5}, nullptr}, {{60, 60}, &high}};
  for (const Case& c : presses) {
    EXPECT_EQ(view.PointerDown(c.at), c.layer) << c.at.X << "," << c.at.Y;
    EXPECT_EQ(view.PointerHolder(), c.layer);
    view.PointerUp(c.at);
  }

  // The layer that took the press holds the pointer until the release, even
  // over another layer.
  EXPECT_EQ(view.PointerDown({10, 10}), &low);
  view.PointerMove({90, 90});
  EXPECT_EQ(view.PointerHolder(), &low);
  view.PointerUp({90, 90});
  EXPECT_EQ(view.PointerHolder(), nullptr);

  // Hidden layers take nothing.
  high.SetShown(false);
  EXPECT_EQ(view.PointerDown({90, 90}), nullptr);
}

// A canvas like the program's: the own bitmap in the canvas colour, a
// background and a drawing layer blended, a preview shown with the
// transparent mode, a stretched floating piece, a hidden layer and a frame.
struct CanvasFixture : ::testing::Test {
  static constexpr int kW = 64;
  static constexpr int kH = 48;
  CanvasFixture()
      : background(view.AddBitmapLayer()),
        drawing(view.AddBitmapLayer()),
        preview(view.AddBitmapLayer()),
        floating(view.AddBitmapLayer()),
        hidden(view.AddBitmapLayer()) {
    view.SetSize(kW, kH);
    view.SetColor(RGBColor(250, 240, 200));
    view.Bitmap().SetDimensions(kW, kH);
    view.Bitmap().FillAll(ToColor32(view.Color()));
    for (BitmapLayer* layer : {&background, &drawing, &preview, &hidden}) {
      layer->SetPlacement({0, 0, kW, kH});
      layer->Bitmap().SetDimensions(kW, kH);
    }
    background.Bitmap().SetDrawMode(DrawMode::Blend);
    drawing.Bitmap().SetDrawMode(DrawMode::Blend);
    preview.Bitmap().SetDrawMode(DrawMode::Transparent);
    preview.Bitmap().SetOuterColor(kBlack);
    preview.Bitmap().FillAll(kBlack);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if ((x + y) % 5 == 0)
          background.Bitmap().SetPixelUnchecked(x, y, MakeColor32(0, 0, 255, 90));
        if (x > 10 && x < 40 && y > 5 && y < 30)
          drawing.Bitmap().SetPixelUnchecked(x, y, MakeColor32(x * 4, y * 5, 7, (x * 9) & 0xFF));
        if (y == 35) preview.Bitmap().SetPixelUnchecked(x, y, MakeColor32(255, 0, 0));
      }
    }
    floating.Bitmap().SetDimensions(10, 10);
    floating.Bitmap().SetDrawMode(DrawMode::Transparent);
    for (int i = 0; i < 100; ++i)
      floating.Bitmap().SetPixelUnchecked(i % 10, i / 10, i % 3 ? MakeColor32(0, i, 0) : 0u);
    // Stretched to 1.5 times the width and shrunk to 0.7 of the height, partly
    // off the view.
    floating.SetPlacement({52, 20, 67, 27});
    hidden.Bitmap().FillAll(kWhite);
    hidden.SetShown(false);
  }

  CanvasViewModel view;
  BitmapLayer& background;
  BitmapLayer& drawing;
  BitmapLayer& preview;
  BitmapLayer& floating;
  BitmapLayer& hidden;
};

TEST_F(CanvasFixture, PaintViewToMatchesLayerByLayerTransfers) {
  Bitmap32 flat(kW, kH);
  flat.FillAll(ToColor32(view.Color()));
  view.PaintViewTo(flat, flat.BoundsRect());

  // The same picture built with plain bitmap transfers.
  Bitmap32 expected(kW, kH);
  expected.FillAll(ToColor32(view.Color()));
  ASSERT_TRUE(
      view.Bitmap().TransferTo(&expected, expected.BoundsRect(), view.Bitmap().BoundsRect()));
  for (BitmapLayer* layer : {&background, &drawing, &preview, &floating}) {
    ASSERT_TRUE(layer->Bitmap().TransferTo(&expected, RoundRect(layer->Placement()),
                                           layer->Bitmap().BoundsRect()));
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ASSERT_EQ(flat.PixelAt(x, y), expected.PixelAt(x, y)) << x << "," << y;
}

TEST_F(CanvasFixture, ComposeRectMatchesPaintViewTo) {
  SelectionFrame& frame = view.AddSelectionFrame();
  frame.SetFrameChild(&floating);
  Bitmap32 flat(kW, kH);
  flat.FillAll(ToColor32(view.Color()));
  view.PaintViewTo(flat, flat.BoundsRect());

  // Tiles of odd sizes, composed one by one into a buffer with a wider stride.
  constexpr int kStride = kW + 9;
  std::vector<Color32> buffer(size_t(kStride) * kH, 0x12345678u);
  for (int top = 0; top < kH; top += 7) {
    for (int left = 0; left < kW; left += 11) {
      const Rect tile{left, top, std::min(left + 11, kW), std::min(top + 7, kH)};
      view.ComposeRect(tile, buffer.data() + size_t(top) * kStride + left, kStride);
    }
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ASSERT_EQ(buffer[size_t(y) * kStride + x], flat.PixelAt(x, y)) << x << "," << y;
  EXPECT_EQ(buffer[kW], 0x12345678u);  // nothing written past a row
}

TEST(SelectionFrame, PaintsStippleAndHandles) {
  CanvasViewModel view;
  view.SetSize(60, 50);
  view.SetColor(RGBColor(0, 0, 255));
  SelectionFrame& frame = view.AddSelectionFrame();
  frame.SetPlacement({10, 10, 40, 30});
  std::vector<Color32> out(60 * 50);
  view.ComposeRect({0, 0, 60, 50}, out.data(), 60);
  auto at = [&](int x, int y) { return out[size_t(y) * 60 + x]; };
  const Color32 blue = ToColor32(RGBColor(0, 0, 255));
  // Top edge, left to right from the corner (index 0): white, white, black,
  // black; the corner handle covers x 7-12.
  EXPECT_EQ(at(13, 10), kBlack);  // index 3
  EXPECT_EQ(at(14, 10), kWhite);
  EXPECT_EQ(at(15, 10), kWhite);
  EXPECT_EQ(at(16, 10), kBlack);
  // Right edge (x 39) downwards continues the count: index 30 at y 11.
  EXPECT_EQ(at(39, 13), kWhite);  // index 32
  EXPECT_EQ(at(39, 15), kBlack);  // index 34
  // The top-left handle: a 6 x 6 square at (7, 7)-(13, 13), black rim, white
  // inside; the bottom-right one sits at (37, 27)-(43, 33).
  EXPECT_EQ(at(7, 7), kBlack);
  EXPECT_EQ(at(12, 12), kBlack);
  EXPECT_EQ(at(8, 8), kWhite);
  EXPECT_EQ(at(11, 10), kWhite);
  EXPECT_EQ(at(13, 13), blue);
  EXPECT_EQ(at(42, 32), kBlack);
  EXPECT_EQ(at(43, 33), blue);
  EXPECT_EQ(at(20, 20), blue);  // the inside is not painted
}

TEST(LayerStack, CollectsDirtyRectanglesFromBitmapChanges) {
  CanvasViewModel view;
  view.SetSize(100, 100);
  view.Bitmap().SetDimensions(100, 100);
  int wakeups = 0;
  view.SetInvalidateHandler([&] { ++wakeups; });
  BitmapLayer& layer = view.AddBitmapLayer();
  layer.SetPlacement({0, 0, 100, 100});
  layer.Bitmap().SetDimensions(100, 100);
  BitmapLayer& small = view.AddBitmapLayer();
  small.Bitmap().SetDimensions(10, 10);
  small.SetPlacement({50, 50, 70, 70});  // stretched twice
  (void)view.TakeDirtyRects();
  wakeups = 0;

  layer.Bitmap().FillBlock({10, 10, 20, 20}, kBlack);
  layer.Bitmap().FillBlock({12, 12, 14, 14}, kBlack);  // inside the first: merged away
  small.Bitmap().FillBlock({0, 0, 1, 1}, kBlack);
  view.Bitmap().FillBlock({90, 0, 200, 5}, kBlack);  // cut to the view
  const std::vector<Rect> expected = {{9, 9, 21, 21}, {49, 49, 53, 53}, {90, 0, 100, 5}};
  EXPECT_EQ(view.DirtyRects(), expected);
  EXPECT_EQ(wakeups, 1);
  EXPECT_EQ(view.TakeDirtyRects(), expected);
  EXPECT_TRUE(view.DirtyRects().empty());

  // Hidden and no-repaint layers report no content changes; showing reports
  // the layer's area.
  small.SetShown(false);
  (void)view.TakeDirtyRects();
  small.Bitmap().FillBlock({0, 0, 5, 5}, kWhite);
  layer.SetLayerOptions(kLayerShown | kLayerNoRepaint);
  layer.Bitmap().FillBlock({0, 0, 5, 5}, kWhite);
  EXPECT_TRUE(view.DirtyRects().empty());
  small.SetShown(true);
  EXPECT_EQ(view.TakeDirtyRects(), (std::vector<Rect>{{50, 50, 70, 70}}));

  // Many scattered changes collapse into their bounding box.
  view.RepaintView();
  (void)view.TakeDirtyRects();
  for (int i = 0; i < 40; ++i) view.Invalidate({i * 2, i, i * 2 + 1, i + 1});
  EXPECT_LE(view.DirtyRects().size(), 16u);
  Rect all = view.DirtyRects().front();
  for (const Rect& r : view.DirtyRects()) {
    all = {std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
           std::max(all.Bottom, r.Bottom)};
  }
  EXPECT_EQ(all, (Rect{0, 0, 79, 40}));
}

}  // namespace
}  // namespace morvelo
