/*
 * Holds one row per tool choice with its cursor, tablet use and factory, stored at the index of
 * its ToolChoice. ToolTableRowFor finds a row by indexing and does no search. The static_assert
 * checks the order when the code is compiled. Each factory receives the same ToolParts and takes
 * only the hosts its tool needs. Rows that share a tool class differ only in the kind value passed
 * to it.
 */
#include "core/drawing/tools/tool_table.h"

#include <array>

#include "core/drawing/tools/airbrush_tool.h"
#include "core/drawing/tools/area_move_tool.h"
#include "core/drawing/tools/brush_tool.h"
#include "core/drawing/tools/color_fill_tool.h"
#include "core/drawing/tools/eraser_tool.h"
#include "core/drawing/tools/library_shape_tool.h"
#include "core/drawing/tools/line_tool.h"
#include "core/drawing/tools/pen_tool.h"
#include "core/drawing/tools/pointer_tool.h"
#include "core/drawing/tools/shape_tool.h"
#include "core/drawing/tools/text_tool.h"

namespace morvelo {

namespace {

using ToolPtr = std::unique_ptr<Tool>;
using enum ToolChoice;

// In ToolChoice order: the row of a choice is at its index.
constexpr std::array<ToolTableRow, kToolChoiceCount> kToolTable = {{
    {Pointer, CanvasCursor::Default, TabletUse::Keep,
     [](const ToolParts&) -> ToolPtr { return std::make_unique<PointerTool>(); }},
    {MediumBrush, CanvasCursor::BrushPen, TabletUse::Enable,
     [](const ToolParts& p) -> ToolPtr {
       // The medium and small brushes are one BrushTool class built with different BrushSize
       // values. Both read settings and tool options and turn the tablet on.
       return std::make_unique<BrushTool>(p.Context, p.Hosts.Settings, p.Hosts.ToolOptions,
                                          BrushSize::Medium);
     }},
    {SmallBrush, CanvasCursor::BrushPen, TabletUse::Enable,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<BrushTool>(p.Context, p.Hosts.Settings, p.Hosts.ToolOptions,
                                          BrushSize::Small);
     }},
    {FountainPen, CanvasCursor::FountainPen, TabletUse::Enable,
     [](const ToolParts& p) -> ToolPtr {
       // The fountain pen and the pencil share PenTool. The fountain pen turns the tablet on and
       // the pencil turns it off. PenTool still reads pressure for the pencil whenever an input
       // point carries it.
       return std::make_unique<PenTool>(p.Context, p.Hosts.Settings, PenKind::FountainPen);
     }},
    {Pencil, CanvasCursor::Pen, TabletUse::Disable,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<PenTool>(p.Context, p.Hosts.Settings, PenKind::Pencil);
     }},
    {Airbrush, CanvasCursor::Pen, TabletUse::Disable,
     [](const ToolParts& p) -> ToolPtr { return std::make_unique<AirbrushTool>(p.Context); }},
    {Eraser, CanvasCursor::Eraser, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // Both eraser choices are EraserTool with the viewport host. Only EraserKind separates the
       // square eraser from area clearing.
       return std::make_unique<EraserTool>(p.Context, p.Hosts.Viewport, EraserKind::Squares);
     }},
    {AreaClear, CanvasCursor::Eraser, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<EraserTool>(p.Context, p.Hosts.Viewport, EraserKind::Area);
     }},
    {AreaMove, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // AreaMoveTool also gets the viewport host.
       return std::make_unique<AreaMoveTool>(p.Context, p.Hosts.Viewport);
     }},
    {ColorFill, CanvasCursor::ColorFill, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr { return std::make_unique<ColorFillTool>(p.Context); }},
    {DashedLine, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // The four line choices are one LineTool class with different LineKind values, all using
       // the cross cursor.
       return std::make_unique<LineTool>(p.Context, LineKind::Dashed);
     }},
    {StraightLine, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<LineTool>(p.Context, LineKind::Free);
     }},
    {VerticalLine, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<LineTool>(p.Context, LineKind::Vertical);
     }},
    {HorizontalLine, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<LineTool>(p.Context, LineKind::Horizontal);
     }},
    {Rectangle, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // Rectangle and Circle share ShapeTool and differ only in BoxShape.
       return std::make_unique<ShapeTool>(p.Context, BoxShape::Rectangle);
     }},
    {Circle, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       return std::make_unique<ShapeTool>(p.Context, BoxShape::Circle);
     }},
    {Text, CanvasCursor::TextBeam, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // Only the text tool gets the text panel host.
       return std::make_unique<TextTool>(p.Context, p.Hosts.TextPanel);
     }},
    {LibraryShape, CanvasCursor::Cross, TabletUse::Keep,
     [](const ToolParts& p) -> ToolPtr {
       // Shapes is passed as it is, even when null.
       return std::make_unique<LibraryShapeTool>(p.Context, p.Shapes);
     }},
}};

// Row i must hold choice i. Swapping two rows fails the check. Leaving out a row also fails it
// when there is more than one choice, because the row that is not filled in gets ToolChoice 0 at a
// nonzero index.
constexpr bool RowsInChoiceOrder() {
  for (size_t i = 0; i < kToolChoiceCount; ++i) {
    if (size_t(kToolTable[i].Choice) != i) return false;
  }
  return true;
}
static_assert(RowsInChoiceOrder(), "the tool table lists every choice in ToolChoice order");

}  // namespace

// The index is not checked, so `choice` must be an enumerator below kToolChoiceCount.
const ToolTableRow& ToolTableRowFor(ToolChoice choice) { return kToolTable[size_t(choice)]; }

}  // namespace morvelo
