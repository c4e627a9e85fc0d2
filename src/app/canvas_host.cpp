/*
 * Forwards the drawing tools' requests to the main window's widgets through the Parts pointers
 * given at construction, converting between std::string and QString on the way. It keeps no state
 * besides those pointers. Every method that reaches a widget dereferences its pointer without a
 * check, so those parts must be set and outlive the host. Only the notify callback is optional.
 */
#include "app/canvas_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "app/canvas_view.h"
#include "app/cursor_table.h"
#include "app/message_box.h"
#include "app/online/service_addresses.h"
#include "app/palettes/text_panel.h"
#include "app/ruler.h"
#include "app/setting_writes.h"
#include "app/status_bar.h"
#include "app/web_links.h"
#include "app/window_layout.h"
#include "core/canvas/canvas_model.h"
#include "core/system/system_colors.h"

namespace morvelo::app {

CanvasHost::CanvasHost(Parts parts) : m_parts(std::move(parts)) {}

// --- Text panel ------------------------------------------------------------------

void CanvasHost::ShowTextPanel(Point at, ColorRef background, ColorRef font_color, int point_size,
                               bool reset_size) {
  // Both colors go through ResolveColor before the panel sees them. A point size of 0 or less is
  // raised to 1.
  m_parts.text_panel->ShowAt(at, ResolveColor(background), ResolveColor(font_color),
                             std::max(point_size, 1), reset_size);
}

void CanvasHost::HideTextPanel() { m_parts.text_panel->hide(); }

bool CanvasHost::TextPanelVisible() const { return m_parts.text_panel->isVisible(); }

Point CanvasHost::TextPanelPosition() const {
  return Point{m_parts.text_panel->x(), m_parts.text_panel->y()};
}

std::vector<std::string> CanvasHost::TextPanelLines() const { return m_parts.text_panel->Lines(); }

TextPanelFont CanvasHost::TextPanelFontInfo() const { return m_parts.text_panel->FontInfo(); }

void CanvasHost::ClearTextPanel() { m_parts.text_panel->Clear(); }

// --- Prompts -----------------------------------------------------------------------

bool CanvasHost::AskYesNo(const std::string& text, MessageIcon icon) {
  // Only MessageIcon::Question shows a question icon; every other icon shows as a warning. The
  // result is true only when the user picks Yes.
  return ShowMessage(m_parts.window, QString::fromStdString(text),
                     QMessageBox::Yes | QMessageBox::No,
                     icon == MessageIcon::Question ? QMessageBox::Question
                                                   : QMessageBox::Warning) == QMessageBox::Yes;
}

void CanvasHost::ShowNotification(const std::string& text) {
  // With no callback set, the notification is silently dropped.
  if (m_parts.notify) m_parts.notify(QString::fromStdString(text));
}

void CanvasHost::OfferDriverDownload() { OpenWebLink(WebLink::DriverPackage); }

// --- Viewport ----------------------------------------------------------------------

void CanvasHost::SetCanvasCursor(CanvasCursor cursor) {
  CanvasView* view = m_parts.layout->View();
  // Three cursors map to Qt's built-in shapes. Any other value is looked up in the cursor table by
  // its integer value.
  switch (cursor) {
    case CanvasCursor::Default:
      view->SetToolCursor(Qt::ArrowCursor);
      break;
    case CanvasCursor::Cross:
      view->SetToolCursor(Qt::CrossCursor);
      break;
    case CanvasCursor::TextBeam:
      view->SetToolCursor(Qt::IBeamCursor);
      break;
    default:
      view->SetToolCursor(CursorFromTable(int(cursor)));
      break;
  }
}

void CanvasHost::FocusCanvas() { m_parts.layout->View()->setFocus(); }

bool CanvasHost::TextInputHasFocus() const {
  // Matching is by class name through inherits, so subclasses of these editors also count as text
  // input.
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                   focus->inherits("QPlainTextEdit"));
}

void CanvasHost::ShowSelectionBox(const Rect& box) { m_parts.layout->View()->ShowSelection(box); }

void CanvasHost::ScrollCanvasBy(int pixels) {
  QScrollBar* bar = m_parts.layout->ScrollArea()->verticalScrollBar();
  // A total below zero is clamped to 0; QScrollBar itself clamps values above its maximum.
  bar->setValue(std::max(bar->value() + pixels, 0));
}

void CanvasHost::ScrollCanvasLines(int lines) {
  QScrollBar* bar = m_parts.layout->ScrollArea()->verticalScrollBar();
  // Scrolls by whole scroll-bar steps: 3 lines with a single step of 20 move 60 pixels, and
  // negative counts scroll up.
  bar->setValue(bar->value() + lines * bar->singleStep());
}

void CanvasHost::ShowPointerPosition(int x, int y) {
  // The rulers' hair lines sit 3 pixels past the pointer and update even without a canvas. The
  // status text below is only written once a canvas exists.
  m_parts.layout->RulerTop()->SetHairLinePos(x + 3);
  m_parts.layout->RulerLeft()->SetHairLinePos(y + 3);
  if (!m_parts.canvas->HasCanvas()) return;
  m_parts.layout->Status()->Panel(1).SetText(QStringLiteral("坐标： ") + QString::number(x) + "," +
                                             QString::number(y));
}

// --- Settings and tool options ----------------------------------------------------

void CanvasHost::StoreSetting(const std::string& key, const std::string& value) {
  (void)WriteSettingOrReport(key, value);
}

bool CanvasHost::ShadowChecked() const { return m_parts.layout->ShadowBox()->isChecked(); }

void CanvasHost::PenSizeChanged(int pen_size) { m_parts.layout->PaintPenSize(pen_size); }

void CanvasHost::ColorChanged(ColorRef color) { m_parts.layout->PaintColor(color); }

}  // namespace morvelo::app
