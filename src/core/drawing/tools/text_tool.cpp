/*
 * Opens the host's text panel where the pointer is pressed and, on commit, draws the panel's lines
 * onto the drawing layer in the panel's font. m_open records whether a press has opened the panel
 * and no commit or cancel has closed it since. HasPending reads this flag.
 */
#include "core/drawing/tools/text_tool.h"

#include <algorithm>

#include "core/drawing/text_lines.h"
#include "core/raster/bitmap32.h"
#include "core/raster/text_rasterizer.h"
#include "core/system/system_colors.h"

namespace morvelo {

namespace {

constexpr int kTextPointSize = 11;

// Also true for an empty list, so a panel with no lines counts as blank.
bool AllBlank(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), IsBlankText);
}

}  // namespace

TextTool::TextTool(ToolContext context, TextPanelHost& panel)
    : m_context(context), m_panel(panel) {}

void TextTool::Press(const InputPoint& point) {
  const ColorRef canvas_color = m_context.Canvas.CanvasColor();
  m_panel.ShowTextPanel(WholePixel(point), canvas_color, InverseColor(ResolveColor(canvas_color)),
                        kTextPointSize, AllBlank(m_panel.TextPanelLines()));
  m_open = true;
}

void TextTool::CommitPending() {
  // Cleared first, so blank text still ends the pending state.
  m_open = false;
  const auto lines = m_panel.TextPanelLines();
  if (AllBlank(lines)) {
    // Blank text closes the panel without clearing it.
    m_panel.HideTextPanel();
    return;
  }
  const TextPanelFont panel_font = m_panel.TextPanelFontInfo();
  Font font;
  font.Name = panel_font.Name;
  font.Size = panel_font.PointSize;
  // The ink colour is taken from the panel's colour together with the resolved canvas colour.
  font.Color = TextInkColor(panel_font.Color, ResolveColor(m_context.Canvas.CanvasColor()));
  font.Bold = panel_font.Bold;
  font.Italic = panel_font.Italic;
  font.Underline = panel_font.Underline;
  Bitmap32& drawing = m_context.Canvas.DrawingLayer().Bitmap();
  drawing.SetTextFont(font);
  const Point at = m_panel.TextPanelPosition();
  DrawTextLines(Point{at.X + 2, at.Y + 2}, lines, drawing);
  // Cleared before it is hidden, so the next press opens an empty panel.
  m_panel.ClearTextPanel();
  m_panel.HideTextPanel();
}

void TextTool::Cancel() {
  m_open = false;
  m_panel.HideTextPanel();
}

}  // namespace morvelo
