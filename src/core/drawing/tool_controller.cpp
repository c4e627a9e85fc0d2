#include "core/drawing/tool_controller.h"

#include <exception>
#include <string>

#include "core/drawing/tools/airbrush_tool.h"
#include "core/drawing/tools/tool_table.h"
#include "core/palettes/palette_colors.h"
#include "core/system/setting_keys.h"

namespace morvelo {

namespace {

constexpr char kClearScreenQuestion[] = "确定要清屏吗？";
constexpr int kWheelStep = 25;

// Runs one tool call. A tool that fails (memory for a bitmap, say) leaves
// that input undrawn; the stroke and the program go on.
template <typename Call>
void Contained(Call&& call) {
  try {
    call();
  } catch (const std::exception&) {
  }
}

// Whether `point` holds a stroke of its source: the left button, the pen tip
// or the finger down, and for a pen no other button with the tip.
bool HoldsStroke(const InputPoint& point) {
  if (point.Source == PointerSource::Pen) return point.Buttons == kButtonLeft;
  return (point.Buttons & kButtonLeft) != 0;
}

}  // namespace

ToolController::ToolController(CanvasModel& canvas, const DrawingHosts& hosts,
                               TabletDevice* tablet_or_null, LibraryShapeRenderer* shapes_or_null)
    : m_canvas(canvas), m_hosts(hosts), m_tablet(tablet_or_null, hosts.Prompts) {
  const ToolParts parts{ToolContext{m_canvas, m_state}, m_hosts, shapes_or_null};
  for (size_t i = 0; i < kToolChoiceCount; ++i)
    m_tools[i] = ToolTableRowFor(ToolChoice(i)).Make(parts);
}

ToolController::~ToolController() = default;

void ToolController::SetCursor(CanvasCursor cursor) {
  m_cursor = cursor;
  m_hosts.Viewport.SetCanvasCursor(cursor);
}

// --- Pointer input ------------------------------------------------------------

bool ToolController::HandlePointer(PointerPhase phase, const InputPoint& point) {
  if (m_owner && *m_owner != point.Source) return false;
  if (point.Pressure) m_state.PenPressure = RawPenPressure(*point.Pressure);
  const Point pixel = WholePixel(point);
  switch (phase) {
    case PointerPhase::Press:
      return Press(point, pixel);
    case PointerPhase::Move:
      m_hosts.Viewport.ShowPointerPosition(pixel.X, pixel.Y);
      if (!m_canvas.HasCanvas()) return true;
      if (m_owner && !HoldsStroke(point)) {
        // The release was lost, or a pen button joined the tip.
        EndStroke(point);
        return true;
      }
      if (m_owner) m_last_input = point;
      m_canvas.View().PointerMove(pixel);
      if (m_owner && m_target == StrokeTarget::Tool) {
        Contained([&] { CurrentToolObject().Move(point); });
      }
      return true;
    case PointerPhase::Release:
      if (!m_owner) return false;
      // Another button came up while the left one stays down: the stroke goes on.
      if (HoldsStroke(point)) return true;
      EndStroke(point);
      return true;
  }
  return false;
}

bool ToolController::Press(const InputPoint& point, Point pixel) {
  // A further button of the stroke's own source changes nothing.
  if (m_owner) return true;
  if (!HoldsStroke(point) || !m_canvas.HasCanvas()) return false;
  m_owner = point.Source;
  m_last_input = point;
  if (m_canvas.View().PointerDown(pixel) != nullptr) {
    m_target = StrokeTarget::Frame;
    return true;
  }
  m_target = StrokeTarget::Tool;
  // Black ink is stored as 0x000001: XOR of 0 onto the preview would leave
  // nothing, and 0 is the drawing layer's empty colour.
  if (m_state.CurrentColor == 0) m_state.CurrentColor = 1;
  if (CurrentToolObject().ChangesPicture()) BeginStep();
  Contained([&] { CurrentToolObject().Press(point); });
  return true;
}

void ToolController::EndStroke(const InputPoint& point) {
  const StrokeTarget target = m_target;
  m_owner.reset();
  if (target == StrokeTarget::Frame) {
    m_canvas.View().PointerUp(WholePixel(point));
    return;
  }
  AfterStroke after = AfterStroke::KeepTool;
  Contained([&] { after = CurrentToolObject().Release(point); });
  if (!AnyPending()) EndStep(StepEnd::Committed);
  if (after == AfterStroke::ReturnToPointer) SelectTool(ToolChoice::Pointer);
}

void ToolController::FinishStroke() {
  if (m_owner) EndStroke(m_last_input);
}

void ToolController::HandleDoubleClick() {
  if (m_canvas.HasCanvas() && m_canvas.FloatingLayer().Shown()) CommitPending();
}

// --- Steps ----------------------------------------------------------------------

void ToolController::SetStepObserver(StepObserver* observer_or_null) { m_steps = observer_or_null; }

bool ToolController::AnyPending() const {
  for (const auto& tool : m_tools) {
    if (tool->HasPending()) return true;
  }
  return false;
}

void ToolController::BeginStep() {
  if (m_step_open) return;
  m_step_open = true;
  // Changes made outside the tools (a page imported onto the canvas) are no
  // part of this step.
  if (m_canvas.HasCanvas()) (void)m_canvas.DrawingLayer().TakeChangedArea();
  if (m_steps != nullptr) m_steps->StepBegan();
}

void ToolController::EndStep(StepEnd end) {
  if (!m_step_open) return;
  m_step_open = false;
  const Rect changed = m_canvas.HasCanvas() ? m_canvas.DrawingLayer().TakeChangedArea() : Rect{};
  if (m_steps != nullptr) m_steps->StepEnded(end, changed);
}

// --- Tools ----------------------------------------------------------------------

void ToolController::SelectTool(ToolChoice choice) {
  FinishStroke();
  // The pointer leaves pending work alone: a lifted piece is dragged with it.
  if (choice != ToolChoice::Pointer) CommitPending();
  const ToolTableRow& row = ToolTableRowFor(choice);
  m_choice = choice;
  SetCursor(row.Cursor);
  Contained([&] { CurrentToolObject().Activate(); });
  switch (row.Tablet) {
    case TabletUse::Enable:
      m_tablet.Enable(true);
      break;
    case TabletUse::Disable:
      m_tablet.Enable(false);
      break;
    case TabletUse::Keep:
      break;
  }
  if (choice == ToolChoice::Pointer) m_hosts.Viewport.FocusCanvas();
}

void ToolController::SelectLibraryShape(uint8_t kind) {
  CommitPending();
  m_state.ShapeKind = kind;
  SelectTool(ToolChoice::LibraryShape);
}

void ToolController::SetPenSize(uint8_t pen_size) {
  m_state.PenSize = pen_size;
  m_hosts.Settings.StoreSetting(setting_keys::kPenSize, std::to_string(pen_size));
  SelectTool(ToolChoice::Pencil);
}

void ToolController::SetColorIndex(uint8_t color_index) {
  // An index outside the table reads white rather than memory beyond it.
  m_state.ColorIndex = color_index;
  m_state.CurrentColor = PaletteColor(color_index);
  if (m_choice == ToolChoice::Pointer) SelectTool(ToolChoice::Pencil);
  m_hosts.Settings.StoreSetting(setting_keys::kCurrentColor, std::to_string(m_state.CurrentColor));
  m_hosts.Settings.StoreSetting(setting_keys::kColorIndex, std::to_string(color_index));
  m_hosts.ToolOptions.ColorChanged(m_state.CurrentColor);
}

void ToolController::CommitPending() {
  FinishStroke();
  for (const auto& tool : m_tools) {
    if (!tool->HasPending()) continue;
    // A piece a courseware page left floating begins its step here.
    BeginStep();
    Contained([&] { tool->CommitPending(); });
  }
  EndStep(StepEnd::Committed);
}

void ToolController::CancelPending() {
  if (m_owner) {
    const StrokeTarget target = m_target;
    m_owner.reset();
    if (target == StrokeTarget::Frame) {
      m_canvas.View().PointerUp(WholePixel(m_last_input));
    } else {
      Contained([&] { CurrentToolObject().Cancel(); });
    }
  }
  for (const auto& tool : m_tools) {
    if (tool->HasPending()) Contained([&] { tool->Cancel(); });
  }
  EndStep(StepEnd::Cancelled);
}

void ToolController::ConfirmText() {
  CommitPending();
  SelectTool(ToolChoice::Pointer);
}

void ToolController::CancelText() {
  Tool& text = *m_tools[size_t(ToolChoice::Text)];
  if (text.HasPending()) {
    Contained([&] { text.Cancel(); });
    if (!AnyPending()) EndStep(StepEnd::Cancelled);
  } else {
    m_hosts.TextPanel.HideTextPanel();
  }
  SelectTool(ToolChoice::Pointer);
}

void ToolController::ClearCanvas() {
  CommitPending();
  if (!m_hosts.Prompts.AskYesNo(kClearScreenQuestion, MessageIcon::Question)) return;
  BeginStep();
  m_canvas.ClearDrawing();
  EndStep(StepEnd::Committed);
}

void ToolController::FixSpraySeed(uint32_t seed) {
  if (auto* airbrush = dynamic_cast<AirbrushTool*>(m_tools[size_t(ToolChoice::Airbrush)].get()))
    airbrush->FixSeed(seed);
}

// --- Keys and wheel -------------------------------------------------------------

void ToolController::HandleShortcutKey(char32_t ch) {
  // The window sees keys before the focused control. Letting a shortcut act
  // while the text panel (or any edit field) is being typed into would switch
  // tools and commit half-typed text at every "e", "g", "m", "q" or digit, so
  // shortcuts only act while no text input has the focus.
  if (m_hosts.Viewport.TextInputHasFocus()) return;
  if (ch >= U'1' && ch <= U'8') {
    const uint8_t size = uint8_t(ch - U'0');
    SetPenSize(size);
    m_hosts.ToolOptions.PenSizeChanged(size);
    return;
  }
  switch (ch) {
    case U'e':
      SelectTool(ToolChoice::Eraser);
      break;
    case U'q':
      SelectTool(ToolChoice::Pencil);
      break;
    case U'm':
      SelectTool(ToolChoice::MediumBrush);
      break;
    case U'g':
      SelectTool(ToolChoice::FountainPen);
      break;
    default:
      break;
  }
}

void ToolController::HandleWheel(int delta) {
  if (delta == 0) return;
  m_hosts.Viewport.ScrollCanvasBy(delta > 0 ? -kWheelStep : kWheelStep);
  m_hosts.Viewport.ScrollCanvasLines(delta < 0 ? 1 : -1);
}

}  // namespace morvelo
