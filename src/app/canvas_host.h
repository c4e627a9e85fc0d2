#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/drawing/host/drawing_hosts.h"

class QCheckBox;
class QScrollArea;
class QWidget;

namespace morvelo {
class CanvasModel;
}

namespace morvelo::app {

class CanvasView;
class Ruler;
class StatusBar;
class TextPanel;
class WindowLayout;

// The main window's widgets in the roles the drawing tools reach them by:
// the text panel, questions and notifications, the canvas viewport (cursor,
// focus, selection box, scrolling, pointer position on the rulers and in the
// status bar), the settings file and the tool bar's options and glyphs.
class CanvasHost final : public TextPanelHost,
                         public PromptHost,
                         public ViewportHost,
                         public SettingsHost,
                         public ToolOptionsHost {
 public:
  struct Parts {
    QWidget* window = nullptr;  // parent of the message boxes
    CanvasModel* canvas = nullptr;
    WindowLayout* layout = nullptr;
    TextPanel* text_panel = nullptr;
    // Shows a sliding notification (the window's system message).
    std::function<void(const QString& text)> notify;
  };

  explicit CanvasHost(Parts parts);

  DrawingHosts Hosts() { return DrawingHosts{*this, *this, *this, *this, *this}; }

  // TextPanelHost
  void ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                     bool reset_size) override;
  void HideTextPanel() override;
  bool TextPanelVisible() const override;
  Point TextPanelPosition() const override;
  std::vector<std::string> TextPanelLines() const override;
  TextPanelFont TextPanelFontInfo() const override;
  void ClearTextPanel() override;

  // PromptHost
  bool AskYesNo(const std::string& text, MessageIcon icon) override;
  void ShowNotification(const std::string& text) override;
  void OfferDriverDownload() override;

  // ViewportHost
  void SetCanvasCursor(CanvasCursor cursor) override;
  void FocusCanvas() override;
  bool TextInputHasFocus() const override;
  void ShowSelectionBox(const Rect& box) override;
  void ScrollCanvasBy(int pixels) override;
  void ScrollCanvasLines(int lines) override;
  void ShowPointerPosition(int x, int y) override;

  // SettingsHost: a failed write is told once per kind of failure.
  void StoreSetting(const std::string& key, const std::string& value) override;

  // ToolOptionsHost
  bool ShadowChecked() const override;
  void PenSizeChanged(int pen_size) override;
  void ColorChanged(ColorRef color) override;

 private:
  Parts m_parts;
};

}  // namespace morvelo::app
