#pragma once

#include <string>
#include <vector>

#include "core/drawing/tool_ids.h"
#include "core/system/types.h"

namespace morvelo {

// The font of the text panel as the drawing engine sees it. `Color` is a
// resolved ColorRef (never a system colour).
struct TextPanelFont {
  std::string Name = "宋体";
  int PointSize = 11;
  ColorRef Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

enum class MessageIcon { Question, Warning };

// The user interface as the drawing engine reaches it. The application
// implements it with widgets; tests implement it with a fake. Every call is
// made on the user-interface thread, from inside a controller call.
class DrawingHost {
 public:
  virtual ~DrawingHost() = default;

  virtual void SetCanvasCursor(CanvasCursor cursor) = 0;
  virtual void FocusCanvas() = 0;

  // The rubber band of area clear and area move; `box` is normalised, in
  // canvas pixels.
  virtual void ShowSelectionBox(const Rect& box) = 0;
  virtual void HideSelectionBox() = 0;

  // The floating text panel. `ShowTextPanel` places its top-left corner at
  // `at`, sets the edit field's background and font colour and font size,
  // and, when `reset_size` is set, gives the panel its empty size 260 x 68.
  virtual void ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                             bool reset_size) = 0;
  virtual void HideTextPanel() = 0;
  virtual bool TextPanelVisible() const = 0;
  // Top-left corner of the panel in canvas pixels (the user may drag it).
  virtual Point TextPanelPosition() const = 0;
  // The panel's text as UTF-8, hard lines only.
  virtual std::vector<std::string> TextPanelLines() const = 0;
  virtual TextPanelFont TextPanelFontInfo() const = 0;
  virtual void ClearTextPanel() = 0;

  virtual bool AskYesNo(const std::string& text, MessageIcon icon) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The sliding notification.
  virtual void ShowNotification(const std::string& text) = 0;

  // The "毛笔字使用阴影" check box, read at every brush sub-segment.
  virtual bool ShadowChecked() const = 0;
  // Whether a text input (the text panel or any edit field) has the keyboard
  // focus; shortcut keys are ignored then.
  virtual bool TextInputHasFocus() const = 0;

  // The pen-size button glyph must show `pen_size`.
  virtual void PenSizeGlyphChanged(int pen_size) = 0;
  // The current colour changed: the tool-bar shape samples take it.
  virtual void ColorSamplesChanged(ColorRef color) = 0;
  // The pointer moved over the canvas: ruler hairlines and the coordinate
  // panel of the status bar follow it.
  virtual void ShowPointerPosition(int x, int y) = 0;
  // Remembers a setting of the settings store, e.g. "Varo2ToolsPenSize".
  virtual void StoreSetting(const std::string& key, const std::string& value) = 0;
  // The driver-download menu item.
  virtual void OfferDriverDownload() = 0;

  // Scroll box: move the vertical position by `pixels` (clamped by the host),
  // or by whole lines for the window-level wheel.
  virtual void ScrollCanvasBy(int pixels) = 0;
  virtual void ScrollCanvasLines(int lines) = 0;
};

// The pen tablet. Packets reach the controller already in canvas pixels
// through ToolController::HandleTabletPacket.
class TabletDevice {
 public:
  virtual ~TabletDevice() = default;
  // Whether the tablet driver is present at all (for the whole run).
  virtual bool IsAvailable() const = 0;
  // Opens the context; false when the tablet cannot be reached.
  virtual bool Open() = 0;
  // Switches an open context on or off; the driver's answer.
  virtual bool Enable(bool enable) = 0;
};

}  // namespace morvelo
