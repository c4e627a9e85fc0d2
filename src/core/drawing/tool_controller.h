#pragma once

#include <array>
#include <memory>
#include <optional>

#include "core/canvas/canvas_model.h"
#include "core/drawing/drawing_state.h"
#include "core/drawing/host/drawing_hosts.h"
#include "core/drawing/input_point.h"
#include "core/drawing/library_shape_renderer.h"
#include "core/drawing/step_observer.h"
#include "core/drawing/tablet_switch.h"
#include "core/drawing/tool_choice.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// The drawing tools of the main window over one CanvasModel: the registry of
// tools (one per ToolChoice, see tools/tool_table.cpp), the one door for
// pointer input, input ownership, the keys, and the steps every change to
// the picture is bracketed in. It reaches the user interface only through
// its host roles. Errors inside a tool are contained: the input is simply not
// drawn, as drawing must never stop the pointer.
class ToolController {
 public:
  // `tablet_or_null` absent means no tablet driver for the whole run;
  // `shapes_or_null` absent makes the library-shape tool place nothing.
  ToolController(CanvasModel& canvas, const DrawingHosts& hosts,
                 TabletDevice* tablet_or_null = nullptr,
                 LibraryShapeRenderer* shapes_or_null = nullptr);
  ~ToolController();
  ToolController(const ToolController&) = delete;
  ToolController& operator=(const ToolController&) = delete;

  DrawingState& State() { return m_state; }
  const DrawingState& State() const { return m_state; }
  CanvasModel& Canvas() { return m_canvas; }

  // --- Pointer input ----------------------------------------------------------

  // Every mouse, pen and touch input of the canvas, in canvas pixels. The
  // source whose left button (pen tip, finger) goes down owns the stroke until
  // it comes up: a pen stroke also ends when another pen button joins the
  // tip. Input of other sources meanwhile is refused. A press on the frame of
  // a lifted piece goes to the frame, which moves or stretches the piece until
  // the release; any other press starts a stroke of the chosen tool. Moves
  // without a stroke (hover) only show the pointer position. Returns whether
  // the input was taken; the view lets the system have what was not.
  bool HandlePointer(PointerPhase phase, const InputPoint& point);
  // The source whose stroke runs, if any.
  std::optional<PointerSource> StrokeOwner() const { return m_owner; }
  // A double click on the canvas stamps a lifted piece.
  void HandleDoubleClick();

  // --- Tools --------------------------------------------------------------------

  // Makes `choice` the chosen tool (the tool bar, the tool column and the
  // shortcut keys): finishes a running stroke and, for any tool but the
  // pointer, commits what is pending; then the tool takes its state, cursor
  // and tablet use.
  void SelectTool(ToolChoice choice);
  ToolChoice CurrentTool() const { return m_choice; }
  CanvasCursor Cursor() const { return m_cursor; }
  // The shape chooser picked library shape `kind` (0..68): placed once.
  void SelectLibraryShape(uint8_t kind);
  // A size from the pen-size popup or a digit key: the pencil at that size.
  void SetPenSize(uint8_t pen_size);
  // A colour-table index from the colour popup or a colour button; chosen
  // while the pointer is, it takes up the pencil.
  void SetColorIndex(uint8_t color_index);

  // Puts every tool's pending work onto the drawing (a lifted piece, typed
  // text), ending its step.
  void CommitPending();
  // Drops a running stroke's preview and every tool's pending work (a lifted
  // piece goes back), ending its step as cancelled.
  void CancelPending();
  // The text panel's "确定" commits the text; "取消" drops it. Both return to
  // the pointer.
  void ConfirmText();
  void CancelText();
  // "清屏": asks, then clears the drawing.
  void ClearCanvas();

  // A typed character, seen by the window before the focused control.
  void HandleShortcutKey(char32_t ch);
  // A wheel turn over the canvas (`delta` > 0 away from the user): 25 pixels
  // a step, and a line of the scroll box.
  void HandleWheel(int delta);

  // Switches the tablet context on or off (the pen-size popup does too).
  int EnableTablet(bool enable) { return m_tablet.Enable(enable); }
  bool TabletContextOpen() const { return m_tablet.ContextOpen(); }
  bool TabletEnabled() const { return m_tablet.Enabled(); }

  // Who hears the steps; null: nobody. Not owned; must outlive the
  // controller or be replaced first.
  void SetStepObserver(StepObserver* observer_or_null);
  // Fixes the airbrush's seed instead of the clock (recording, tests).
  void FixSpraySeed(uint32_t seed);

 private:
  enum class StrokeTarget { Tool, Frame };

  Tool& CurrentToolObject() { return *m_tools[size_t(m_choice)]; }
  bool Press(const InputPoint& point, Point pixel);
  void EndStroke(const InputPoint& point);
  // Ends a running stroke as its release would, at its last input.
  void FinishStroke();
  bool AnyPending() const;
  void BeginStep();
  void EndStep(StepEnd end);
  void SetCursor(CanvasCursor cursor);

  CanvasModel& m_canvas;
  DrawingHosts m_hosts;
  DrawingState m_state;
  TabletSwitch m_tablet;
  std::array<std::unique_ptr<Tool>, kToolChoiceCount> m_tools;
  ToolChoice m_choice = ToolChoice::Pointer;
  CanvasCursor m_cursor = CanvasCursor::Default;
  std::optional<PointerSource> m_owner;
  StrokeTarget m_target = StrokeTarget::Tool;
  InputPoint m_last_input;
  StepObserver* m_steps = nullptr;
  bool m_step_open = false;
};

}  // namespace morvelo
