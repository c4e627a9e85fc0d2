#include <gtest/gtest.h>

#include "core/drawing/text_lines.h"
#include "core/drawing/tool_controller.h"
#include "core/raster/bitmap32.h"
#include "core/raster/text_rasterizer.h"
#include "core/system/system_colors.h"
#include "fake_host.h"

namespace morvelo {
namespace {

// Every byte of text is a solid 6 x 10 block; lines are 12 pixels high.
class BlockRasterizer : public TextRasterizer {
 public:
  TextMask RenderLine(const Font&, std::string_view utf8) const override {
    TextMask mask;
    mask.Width = 6 * int(utf8.size());
    mask.Height = 10;
    mask.Coverage.assign(size_t(mask.Width) * 10, 255);
    return mask;
  }
  TextExtent MeasureLine(const Font&, std::string_view utf8) const override {
    return TextExtent{6 * int(utf8.size()), 12};
  }
};

class TextCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetTextRasterizer(std::make_shared<BlockRasterizer>());
    ASSERT_TRUE(canvas.SetupCanvas(60, 60, 0xFFFFFF).ok());
  }
  void TearDown() override { SetTextRasterizer(m_previous); }

  Color32 Px(int x, int y) { return canvas.DrawingLayer().Bitmap().PixelAt(x, y); }
  // A click of the text tool at (x, y).
  void Click(int x, int y) {
    ctl.HandlePointer(PointerPhase::Press, MouseAt(x, y));
    ctl.HandlePointer(PointerPhase::Release, MouseAt(x, y, 0));
  }

  CanvasModel canvas;
  FakeHost host;
  ToolController ctl{canvas, host.Hosts()};

 private:
  std::shared_ptr<TextRasterizer> m_previous;
};

TEST_F(TextCommitTest, PressOpensThePanelInTheInverseCanvasColour) {
  ctl.SelectTool(ToolChoice::Text);
  Click(10, 5);
  EXPECT_TRUE(host.panel_shown);
  EXPECT_EQ(host.panel_at, (Point{10, 5}));
  EXPECT_EQ(host.panel_background, 0xFFFFFF);
  EXPECT_EQ(host.font.Color, 0);
  EXPECT_EQ(host.font.PointSize, 11);
  EXPECT_TRUE(host.panel_reset);
  // A system colour is resolved before inverting.
  ASSERT_TRUE(canvas.SetupCanvas(60, 60, int32_t(0xFF000005)).ok());
  SetSystemColorProvider([](int index) { return index == 5 ? ColorRef(0x808080) : 0; });
  host.lines = {"kept"};
  Click(20, 6);
  SetSystemColorProvider({});
  EXPECT_EQ(host.font.Color, 0x7F7F7F);
  EXPECT_FALSE(host.panel_reset);
}

TEST_F(TextCommitTest, OkDrawsLinesAtEachLineHeightAndEmptyLinesKeepTheirPlace) {
  ctl.SelectTool(ToolChoice::Text);
  Click(10, 5);
  host.lines = {"a", "", "bb"};
  host.panel_at = Point{10, 5};  // the user may have dragged it
  ctl.ConfirmText();
  EXPECT_FALSE(host.panel_shown);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pointer);
  const Color32 ink = 0xFF010000u;  // black plus one
  // Line 1 at y = 7, the empty line 2 at 19 draws nothing, line 3 at 31.
  EXPECT_EQ(Px(12, 7), ink);
  EXPECT_EQ(Px(17, 16), ink);
  EXPECT_EQ(Px(18, 7), 0u);
  EXPECT_EQ(Px(12, 17), 0u);
  EXPECT_EQ(Px(12, 25), 0u);
  EXPECT_EQ(Px(12, 31), ink);
  EXPECT_EQ(Px(23, 40), ink);
  EXPECT_EQ(Px(12, 41), 0u);
}

TEST_F(TextCommitTest, InkColourRule) {
  struct Case {
    ColorRef font, canvas, want;
  };
  const Case cases[] = {
      {0x000000, 0xFFFFFF, 0x000001},  // inverse of white: black plus one
      {0x7F7F7F, 0x808080, 0x7F7F80}, {0x00FF00, 0x808080, 0x00FF00},  // a chosen colour stays
      {0xFFFFFF, 0x000000, 0xFFFFFE},                                  // no carry into green
      {0x0000FF, 0xFFFF00, 0x0000FE},
  };
  for (const Case& c : cases) EXPECT_EQ(TextInkColor(c.font, c.canvas), c.want) << c.font;
}

TEST_F(TextCommitTest, ToolChangeCommitsAndBlankTextOnlyCloses) {
  ctl.SelectTool(ToolChoice::Text);
  Click(0, 0);
  host.lines = {"  ", ""};
  ctl.SelectTool(ToolChoice::Pencil);
  EXPECT_FALSE(host.panel_shown);
  EXPECT_EQ(Px(2, 2), 0u);

  ctl.SelectTool(ToolChoice::Text);
  Click(0, 0);
  host.lines = {"x"};
  ctl.SelectTool(ToolChoice::Rectangle);
  EXPECT_EQ(Px(2, 2), 0xFF010000u);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Rectangle);

  // Cancel keeps the text for the next opening, and OK after the pointer
  // commits nothing; nor does another tool, though the text is still there.
  ctl.SelectTool(ToolChoice::Text);
  Click(30, 30);
  host.lines = {"y"};
  ctl.CancelText();
  EXPECT_FALSE(host.panel_shown);
  ctl.ConfirmText();
  ctl.SelectTool(ToolChoice::Text);
  ctl.SelectTool(ToolChoice::Pencil);
  EXPECT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(Px(33, 33), 0u);
}

// Text typed, then the pointer chosen: the text waits and the panel's OK
// still draws it (it used to be dropped without a word).
TEST_F(TextCommitTest, ThePointerLeavesTypedTextPending) {
  ctl.SelectTool(ToolChoice::Text);
  Click(10, 10);
  host.lines = {"z"};
  ctl.SelectTool(ToolChoice::Pointer);
  EXPECT_TRUE(host.panel_shown);
  ctl.ConfirmText();
  EXPECT_EQ(Px(13, 13), 0xFF010000u);
  EXPECT_FALSE(host.panel_shown);
}

}  // namespace
}  // namespace morvelo
