#pragma once

#include <QFrame>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "core/drawing/drawing_host.h"
#include "core/system/types.h"

class QPlainTextEdit;
class QPushButton;

namespace morvelo::app {

// The floating text panel of the text tool: a multi-line memo over a command
// bar ("字体", B, I, U, "确定", "取消"). It lies on the canvas view, so its
// position is in canvas pixels. It grows with its text (never narrower than
// 288 once text is typed), is dragged by its memo or its bar, and commits its
// lines at its top-left corner + 2 through `draw_text`.
class TextPanel : public QFrame {
  Q_OBJECT

 public:
  struct Links {
    // Draws `lines` (UTF-8) at `at` in `font` and `color` into the drawing
    // layer (DrawTextLines with the layer's TextFont set from the font).
    std::function<void(Point at, const std::vector<std::string>& lines, const QFont& font,
                       ColorRef color)>
        draw_text;
    // OK runs the main window's CommitPending (which calls CommitText while
    // the text tool is current); both OK and Cancel then click the pointer.
    std::function<void()> commit_pending;
    std::function<void()> pointer_button;
    // Runs the font dialog; returns whether the user confirmed. Replaceable
    // for tests; the default is QFontDialog.
    std::function<bool(QFont& font, QWidget* parent)> choose_font;
  };

  static constexpr int kEmptyWidth = 260;
  static constexpr int kEmptyHeight = 68;
  static constexpr int kMinTextWidth = 288;
  static constexpr int kBarHeight = 27;

  TextPanel(QWidget* canvas_view, Links links);

  QPlainTextEdit* Editor() const { return m_memo; }
  QFrame* CommandBar() const { return m_bar; }
  QPushButton* Button(const char* name) const;

  // A press of the text tool at canvas point `at` on a canvas of colour
  // `canvas_color`: memo colours and size, position, and show.
  void PressAt(QPoint at, ColorRef canvas_color);
  // Resizes the panel to its text.
  void FitToText();
  // The text-commit step: draws the trimmed text at the panel's position + 2
  // and clears and hides the panel; a blank text only hides it.
  void CommitText();

  // The drawing host's side of the panel, for a main window whose tool
  // controller runs the press and the commit itself: show at `at` with the
  // memo's colours and size (and the empty size when `reset_size`), the
  // memo's lines as typed, its font, and clearing it.
  void ShowAt(Point at, ColorRef background, ColorRef font_color, int point_size, bool reset_size);
  std::vector<std::string> Lines() const;
  TextPanelFont FontInfo() const;
  void Clear();

  void ChooseFont();
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();
  void Confirm();
  void Cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetMemoColors(ColorRef background, ColorRef text);

  Links m_links;
  QPlainTextEdit* m_memo;
  QFrame* m_bar;
  ColorRef m_canvas_color = 0xFFFFFF;
  bool m_dragging = false;
  QPoint m_drag_offset;
};

}  // namespace morvelo::app
