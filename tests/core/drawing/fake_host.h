/*
 * Test doubles for the drawing engine. FakeHost takes all five host roles in one object: it stores
 * each request in public fields and answers queries from fields the test sets. FakeTablet stands
 * in for the tablet driver, with answers chosen by the test and calls counted. StepLog turns each
 * reported step into a text line that a test can compare. MouseAt and PenAt build input points
 * with the left button held by default.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/drawing/host/drawing_hosts.h"
#include "core/drawing/input_point.h"
#include "core/drawing/step_observer.h"
#include "core/drawing/tablet_device.h"

namespace morvelo {

// A user interface made of plain fields, playing every host role: it
// records what the engine asked for and answers from what the test set.
class FakeHost : public TextPanelHost,
                 public PromptHost,
                 public ViewportHost,
                 public SettingsHost,
                 public ToolOptionsHost {
 public:
  // The same object fills every role, so a test reads the effect of any engine call from this one
  // object.
  DrawingHosts Hosts() { return DrawingHosts{*this, *this, *this, *this, *this}; }

  void ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                     bool reset_size) override {
    panel_at = at;
    panel_background = background;
    font.Color = font_color;
    font.PointSize = point_size;
    panel_reset = reset_size;
    panel_shown = true;
  }
  void HideTextPanel() override { panel_shown = false; }
  bool TextPanelVisible() const override { return panel_shown; }
  Point TextPanelPosition() const override { return panel_at; }
  // The lines are whatever the test put in lines, and ClearTextPanel empties them.
  std::vector<std::string> TextPanelLines() const override { return lines; }
  TextPanelFont TextPanelFontInfo() const override { return font; }
  void ClearTextPanel() override { lines.clear(); }

  // Each question is recorded in order. The answer comes from answer_yes, which is yes unless the
  // test changes it, and the icon is ignored.
  bool AskYesNo(const std::string& text, MessageIcon) override {
    questions.push_back(text);
    return answer_yes;
  }
  void ShowNotification(const std::string& text) override { notifications.push_back(text); }
  void OfferDriverDownload() override { ++download_offers; }

  void SetCanvasCursor(CanvasCursor c) override { cursor = c; }
  void FocusCanvas() override { ++focus_calls; }
  bool TextInputHasFocus() const override { return text_focus; }
  void ShowSelectionBox(const Rect& box) override { selection_box = box; }
  // Scrolls add up, so a test sees the total distance and not only the last call.
  void ScrollCanvasBy(int pixels) override { scrolled += pixels; }
  void ScrollCanvasLines(int n) override { scrolled_lines += n; }
  void ShowPointerPosition(int x, int y) override { pointer = Point{x, y}; }

  void StoreSetting(const std::string& key, const std::string& value) override {
    settings[key] = value;
  }

  bool ShadowChecked() const override { return shadow; }
  void PenSizeChanged(int pen_size) override { glyph_size = pen_size; }
  void ColorChanged(ColorRef color) override { sample_color = color; }

  Point panel_at;
  ColorRef panel_background = 0;
  bool panel_reset = false;
  bool panel_shown = false;
  std::vector<std::string> lines;
  TextPanelFont font;
  std::vector<std::string> questions;
  bool answer_yes = true;
  std::vector<std::string> notifications;
  int download_offers = 0;
  CanvasCursor cursor = CanvasCursor::Default;
  int focus_calls = 0;
  bool text_focus = false;
  Rect selection_box;  // empty: hidden
  int scrolled = 0;
  int scrolled_lines = 0;
  Point pointer;
  std::map<std::string, std::string> settings;
  bool shadow = false;
  int glyph_size = 0;
  // Stays -1 until ColorChanged is called.
  ColorRef sample_color = -1;
};

// A tablet whose driver answers as the test says.
class FakeTablet : public TabletDevice {
 public:
  bool IsAvailable() const override { return available; }
  // Every attempt is counted, whether or not can_open lets it succeed.
  bool Open() override {
    ++opens;
    return can_open;
  }
  // Always reports success and keeps the last value asked for.
  bool Enable(bool enable) override {
    enabled = enable;
    ++enable_calls;
    return true;
  }

  bool available = true;
  bool can_open = true;
  bool enabled = false;
  int opens = 0;
  int enable_calls = 0;
};

// Records the steps the controller reports, as "begin" and
// "commit l,t,r,b" / "cancel l,t,r,b".
class StepLog : public StepObserver {
 public:
  void StepBegan() override { events.push_back("begin"); }
  void StepEnded(StepEnd end, const Rect& changed) override {
    // A committed step changing (1, 2, 3, 4) is logged as "commit 1,2,3,4".
    events.push_back(std::string(end == StepEnd::Committed ? "commit " : "cancel ") +
                     std::to_string(changed.Left) + "," + std::to_string(changed.Top) + "," +
                     std::to_string(changed.Right) + "," + std::to_string(changed.Bottom));
  }
  std::vector<std::string> events;
};

// Input points for the tests: the left button (pen tip) held unless said
// otherwise.
inline InputPoint MouseAt(double x, double y, uint8_t buttons = kButtonLeft) {
  // Only the position and buttons are set. Every other field keeps its default.
  InputPoint point;
  point.X = x;
  point.Y = y;
  point.Buttons = buttons;
  return point;
}

inline InputPoint PenAt(double x, double y, float pressure, uint8_t buttons = kButtonLeft) {
  InputPoint point = MouseAt(x, y, buttons);
  // Marks the point as coming from a pen, with its own pressure, on top of the mouse point.
  point.Source = PointerSource::Pen;
  point.Pressure = pressure;
  return point;
}

}  // namespace morvelo
