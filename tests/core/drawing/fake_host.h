#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/drawing/drawing_host.h"

namespace morvelo {

// A user interface made of plain fields: it records what the engine asked
// for and answers from what the test set.
class FakeHost : public DrawingHost {
 public:
  void SetCanvasCursor(CanvasCursor c) override { cursor = c; }
  void FocusCanvas() override { ++focus_calls; }
  void ShowSelectionBox(const Rect& box) override {
    selection_box = box;
    selection_shown = true;
  }
  void HideSelectionBox() override { selection_shown = false; }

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
  std::vector<std::string> TextPanelLines() const override { return lines; }
  TextPanelFont TextPanelFontInfo() const override { return font; }
  void ClearTextPanel() override { lines.clear(); }

  bool AskYesNo(const std::string& text, MessageIcon) override {
    questions.push_back(text);
    return answer_yes;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowNotification(const std::string& text) override { notifications.push_back(text); }

  bool ShadowChecked() const override { return shadow; }
  bool TextInputHasFocus() const override { return text_focus; }
  void PenSizeGlyphChanged(int pen_size) override { glyph_size = pen_size; }
  void ColorSamplesChanged(ColorRef color) override { sample_color = color; }
  void ShowPointerPosition(int x, int y) override { pointer = Point{x, y}; }
  void StoreSetting(const std::string& key, const std::string& value) override {
    settings[key] = value;
  }
  void OfferDriverDownload() override { ++download_offers; }
  void ScrollCanvasBy(int pixels) override { scrolled += pixels; }
  void ScrollCanvasLines(int n) override { scrolled_lines += n; }

  CanvasCursor cursor = CanvasCursor::Default;
  int focus_calls = 0;
  Rect selection_box;
  bool selection_shown = false;
  Point panel_at;
  ColorRef panel_background = 0;
  bool panel_reset = false;
  bool panel_shown = false;
  std::vector<std::string> lines;
  TextPanelFont font;
  std::vector<std::string> questions;
  bool answer_yes = true;
  std::vector<std::string> messages;
  std::vector<std::string> notifications;
  bool shadow = false;
  bool text_focus = false;
  int glyph_size = 0;
  ColorRef sample_color = -1;
  Point pointer;
  std::map<std::string, std::string> settings;
  int download_offers = 0;
  int scrolled = 0;
  int scrolled_lines = 0;
};

// A tablet whose driver answers as the test says.
class FakeTablet : public TabletDevice {
 public:
  bool IsAvailable() const override { return available; }
  bool Open() override {
    ++opens;
    return can_open;
  }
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

}  // namespace morvelo
