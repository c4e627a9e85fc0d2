#pragma once

// Where model characters go on a practice sheet: which character in which
// cell, page by page. Painting them (GlyphPainter) and what a page becomes
// (a canvas, a picture, a PDF page) are the caller's.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/teaching/cell_transform.h"

namespace morvelo {

enum class ModelMode {
  Trace,  // 描红: every cell holds its model, to write over
  Copy,   // 临摹: each model in the first cell of a row, the rest left to copy into
  None,   // no models
};

// A practice grid as the canvas draws it: `Rows` x `Columns` square cells of
// `CellSize` pixels, the first with its top-left corner at (10, 10).
struct SheetGrid {
  int Rows = 4;
  int Columns = 8;
  int CellSize = 100;
};

struct PlacedModel {
  std::string Character;  // UTF-8, one character
  CellTransform Cell;     // the cell it fills, in canvas pixels
  int Row = 0;
  int Column = 0;
};

struct ModelSheetPage {
  std::vector<PlacedModel> Models;
};

// Where the grid's first cell starts, as the grid background draws it.
inline constexpr int kSheetMargin = 10;
// The smallest cell a row of models on a plain or stele canvas shrinks to;
// characters that would need smaller cells go on to the next page.
inline constexpr int kMinModelCell = 24;

// The characters of `text` that take a cell each: every character but white
// space and control characters, in order (malformed UTF-8 bytes are
// skipped).
std::vector<std::string> ModelCharacters(std::string_view text);

// The models of `text` on a grid: Trace fills the cells row by row, left to
// right, Rows x Columns characters a page; Copy puts one character a row, in
// its first cell, Rows characters a page; None places nothing. Always at
// least one page; a grid without cells places nothing.
std::vector<ModelSheetPage> LayOutGridModels(std::string_view text, const SheetGrid& grid,
                                             ModelMode mode);

// The models of `text` on a plain or stele canvas of `width` x `height`
// pixels, in square cells as large as fit inside the canvas's 10-pixel
// margin (at least kMinModelCell): Trace puts the characters in one row,
// centred; Copy gives each character a row of its own, the model in the first
// cell, the rows centred one under another. Characters that fit no more go on
// further pages laid out alike. Always at least one page.
std::vector<ModelSheetPage> LayOutCanvasModels(std::string_view text, int width, int height,
                                               ModelMode mode);

}  // namespace morvelo
