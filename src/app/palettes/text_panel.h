#pragma once

#include <QFrame>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "core/drawing/host/text_panel_host.h"
#include "core/system/types.h"

class QPlainTextEdit;
class QPushButton;

namespace morvelo::app {

// The floating text panel of the text tool: a multi-line memo over a command
// bar ("字体", B, I, U, "确定", "取消"). It lies on the canvas view, so its
// position is in canvas pixels. It grows with its text (never narrower than
// 288 once text is typed) and is dragged by its memo or its bar. The text
// tool shows it, reads its lines and font, and clears it when it commits
// the text; its OK and Cancel buttons hand back to the tools.
class TextPanel : public QFrame {
  Q_OBJECT

 public:
  struct Links {
    // "确定": the tools commit the text and return to the pointer.
    std::function<void()> confirm;
    // "取消": the panel hides, its text kept for the next opening; the tools
    // return to the pointer.
    std::function<void()> cancel;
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

  // Resizes the panel to its text.
  void FitToText();

  // The text tool's side of the panel (TextPanelHost): show at `at` with the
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
  bool m_dragging = false;
  QPoint m_drag_offset;
};

}  // namespace morvelo::app
