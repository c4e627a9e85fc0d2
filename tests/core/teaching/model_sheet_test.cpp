/*
 * Checks how sheet text is split into characters and placed into cells. ModelCharacters gives one
 * entry per character that is neither a space nor a control. LayOutGridModels fills a fixed grid
 * page by page. LayOutCanvasModels fits cells onto a free canvas inside the sheet margins. Layouts
 * are read only through each PlacedModel's character, row, column and cell.
 */
#include "core/teaching/model_sheet.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(ModelSheetTest, CharactersTakeACellEachButSpacesAndControls) {
  // The ASCII space, the ideographic space U+3000, the newline and the tab take no cell.
  EXPECT_EQ(ModelCharacters("永字 八\u3000法\n\t"),
            (std::vector<std::string>{"永", "字", "八", "法"}));
  // The byte 0xFF, which cannot begin UTF-8, is dropped, and the characters on either side of it
  // are kept.
  EXPECT_EQ(ModelCharacters("a\xFF书"), (std::vector<std::string>{"a", "书"}));
  EXPECT_TRUE(ModelCharacters("").empty());
}

TEST(ModelSheetTest, GridModelsFillCellsRowByRowOrTheFirstColumn) {
  // The grid has 2 rows of 3 columns with cells of 100, so a page holds 6 characters.
  const SheetGrid grid{2, 3, 100};
  // Trace: 7 characters on a 2 x 3 grid make a full page and one more.
  const auto trace = LayOutGridModels("一二三四五六七", grid, ModelMode::Trace);
  ASSERT_EQ(trace.size(), 2u);
  ASSERT_EQ(trace[0].Models.size(), 6u);
  ASSERT_EQ(trace[1].Models.size(), 1u);
  const PlacedModel& fifth = trace[0].Models[4];
  EXPECT_EQ(fifth.Character, "五");
  EXPECT_EQ(fifth.Row, 1);
  EXPECT_EQ(fifth.Column, 1);
  // 五 has index 4, so it sits in row 4 / 3 = 1 and column 4 % 3 = 1. With the first cell's edge at
  // 10 (as trace[1] shows), its cell starts at 10 + 1 × 100 = 110 on both axes.
  EXPECT_EQ(fifth.Cell.Left(), 110);
  EXPECT_EQ(fifth.Cell.Top(), 110);
  EXPECT_EQ(fifth.Cell.Size(), 100);
  EXPECT_EQ(trace[1].Models[0].Cell.Left(), 10);

  // Copy: one character a row, in its first cell.
  const auto copy = LayOutGridModels("永字八", grid, ModelMode::Copy);
  ASSERT_EQ(copy.size(), 2u);
  ASSERT_EQ(copy[0].Models.size(), 2u);
  EXPECT_EQ(copy[0].Models[1].Character, "字");
  EXPECT_EQ(copy[0].Models[1].Cell.Left(), 10);
  EXPECT_EQ(copy[0].Models[1].Cell.Top(), 110);
  EXPECT_EQ(copy[1].Models[0].Character, "八");

  // Mode None, empty text and a grid with zero rows each still yield one page, with no models on
  // it.
  for (const auto& pages :
       {LayOutGridModels("永", grid, ModelMode::None), LayOutGridModels("", grid, ModelMode::Trace),
        LayOutGridModels("永", SheetGrid{0, 3, 100}, ModelMode::Trace)}) {
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].Models.empty());
  }
}

TEST(ModelSheetTest, CanvasModelsFitInsideTheCanvas) {
  const struct {
    const char* text;
    int width, height;
    ModelMode mode;
    size_t pages;
  } cases[] = {
      {"永字八法", 1024, 768, ModelMode::Trace, 1},
      {"永字八法", 1024, 768, ModelMode::Copy, 1},
      {"永字八法永字八法永字八法永字八法永字八法永字八法永字八法永字八法永字八法永字八法永字八法"
       "永字八法",
       300, 200, ModelMode::Trace, 5},
      {"永字八法", 300, 60, ModelMode::Copy, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // For every case, each cell is at least kMinModelCell and lies inside the margins on all four
    // sides. The 1e-9 slack allows for fractional cell positions from centring.
    const auto pages = LayOutCanvasModels(c.text, c.width, c.height, c.mode);
    EXPECT_EQ(pages.size(), c.pages);
    for (const ModelSheetPage& page : pages) {
      ASSERT_FALSE(page.Models.empty());
      for (const PlacedModel& m : page.Models) {
        EXPECT_GE(m.Cell.Size(), kMinModelCell);
        EXPECT_GE(m.Cell.Left(), kSheetMargin - 1e-9);
        EXPECT_GE(m.Cell.Top(), kSheetMargin - 1e-9);
        EXPECT_LE(m.Cell.Top() + m.Cell.Size(), c.height - kSheetMargin + 1e-9);
        EXPECT_LE(m.Cell.Left() + m.Cell.Size(), c.width - kSheetMargin + 1e-9);
      }
    }
  }
  // Four characters in a row on 1024 x 768: cells of 251 pixels, centred.
  const auto row = LayOutCanvasModels("永字八法", 1024, 768, ModelMode::Trace);
  // The usable width is 1024 − 2 × 10 = 1004. Four cells of 251 fill it exactly, so the centring
  // offset (1004 − 1004) / 2 is 0 and the first cell starts at the margin.
  EXPECT_EQ(row[0].Models[0].Cell.Size(), 251);
  EXPECT_EQ(row[0].Models[0].Cell.Left(), 10 + (1004 - 4 * 251) / 2.0);
  EXPECT_EQ(row[0].Models[3].Column, 3);
}

}  // namespace
}  // namespace morvelo
