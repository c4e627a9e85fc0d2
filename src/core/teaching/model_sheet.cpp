/*
 * Turns text into placed model characters page by page. ModelCharacters picks the characters that
 * take a cell, and each layout function sizes the cells and hands Paginate a placing function.
 * That function gets a character's slot on its page, so rows and columns restart on every page.
 */
#include "core/teaching/model_sheet.h"

#include <algorithm>

#include "core/teaching/utf8_characters.h"

namespace morvelo {

namespace {

bool TakesACell(char32_t c) {
  // Drops C0 controls, DEL and the C1 block.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;  // control characters
  switch (c) {
    case U' ':
    case U'\u00A0':
    case U'\u1680':
    case U'\u2028':
    case U'\u2029':
    case U'\u202F':
    case U'\u205F':
    case U'\u3000':
    case U'\uFEFF':
      return false;
    default:
      // U+2000 to U+200B also covers the zero-width space.
      return !(c >= 0x2000 && c <= 0x200B);  // the typographic spaces
  }
}

// Splits `characters` into pages of `per_page` and places each with `place`.
template <typename Place>
std::vector<ModelSheetPage> Paginate(const std::vector<std::string>& characters, size_t per_page,
                                     Place place) {
  // Starts with one page so the result is never empty; per_page 0 returns that page empty.
  std::vector<ModelSheetPage> pages(1);
  if (per_page == 0) return pages;
  for (size_t i = 0; i < characters.size(); ++i) {
    // Example: per_page 3 and 7 characters give pages of 3, 3 and 1; character 4 goes to page 2,
    // slot 1.
    if (i != 0 && i % per_page == 0) pages.emplace_back();
    pages.back().Models.push_back(place(characters[i], i % per_page));
  }
  return pages;
}

}  // namespace

std::vector<std::string> ModelCharacters(std::string_view text) {
  std::vector<std::string> out;
  for (char32_t c : DecodeUtf8(text))
    if (TakesACell(c)) out.push_back(EncodeUtf8(c));
  return out;
}

std::vector<ModelSheetPage> LayOutGridModels(std::string_view text, const SheetGrid& grid,
                                             ModelMode mode) {
  if (mode == ModelMode::None || grid.Rows <= 0 || grid.Columns <= 0 || grid.CellSize <= 0)
    return std::vector<ModelSheetPage>(1);
  const std::vector<std::string> characters = ModelCharacters(text);
  const auto cell_at = [&](int row, int column) {
    return CellTransform(kSheetMargin + double(column) * grid.CellSize,
                         kSheetMargin + double(row) * grid.CellSize, grid.CellSize);
  };
  if (mode == ModelMode::Trace) {
    return Paginate(characters, size_t(grid.Rows) * size_t(grid.Columns),
                    [&](const std::string& c, size_t i) {
                      // Example: with 8 columns of 100, slot 10 is row 1, column 2, at left 210
                      // and top 110.
                      const int row = int(i / size_t(grid.Columns));
                      const int column = int(i % size_t(grid.Columns));
                      return PlacedModel{c, cell_at(row, column), row, column};
                    });
  }
  return Paginate(characters, size_t(grid.Rows), [&](const std::string& c, size_t i) {
    return PlacedModel{c, cell_at(int(i), 0), int(i), 0};
  });
}

std::vector<ModelSheetPage> LayOutCanvasModels(std::string_view text, int width, int height,
                                               ModelMode mode) {
  const std::vector<std::string> characters = ModelCharacters(text);
  if (mode == ModelMode::None || characters.empty()) return std::vector<ModelSheetPage>(1);
  const int inner_width = std::max(width - 2 * kSheetMargin, 0);
  const int inner_height = std::max(height - 2 * kSheetMargin, 0);
  // Non-empty characters make count at least 1 for the divisions below; the cap keeps it within
  // int.
  const int count = int(std::min<size_t>(characters.size(), 1 << 20));
  if (mode == ModelMode::Trace) {
    // One row: as large as the height allows, smaller when many characters
    // share the width.
    const int cell = std::max(kMinModelCell, std::min(inner_height, inner_width / count));
    // Example: 420 x 220 leaves 400 x 200. 3 characters get cells of min(200, 133) = 133, 3 to a
    // row; 40 characters would need 10, so they get 24, 16 to a row.
    const int per_row = std::max(1, std::min(count, inner_width / cell));
    return Paginate(characters, size_t(per_row), [&](const std::string& c, size_t i) {
      // Computed from per_row, not the page's size, so a shorter last page starts at the same left
      // edge as full ones.
      const int used = std::min(per_row, count) * cell;
      const double left = kSheetMargin + (inner_width - used) / 2.0 + double(i) * cell;
      const double top = kSheetMargin + (inner_height - cell) / 2.0;
      return PlacedModel{c, CellTransform(left, top, cell), 0, int(i)};
    });
  }
  // Copy: a row per character, each row a whole number of cells across.
  const int cell = std::max(kMinModelCell, std::min(inner_width, inner_height / count));
  // Example: 400 x 200 inside and 2 characters give cells of min(400, 100) = 100, 2 rows and 4
  // columns.
  const int rows = std::max(1, std::min(count, inner_height / cell));
  const int columns = std::max(1, inner_width / cell);
  return Paginate(characters, size_t(rows), [&](const std::string& c, size_t i) {
    const double left = kSheetMargin + (inner_width - columns * cell) / 2.0;
    const double top = kSheetMargin + (inner_height - rows * cell) / 2.0 + double(i) * cell;
    return PlacedModel{c, CellTransform(left, top, cell), int(i), 0};
  });
}

}  // namespace morvelo
