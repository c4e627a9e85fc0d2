/*
 * Paints a fixed-height bar of panels placed side by side, each a framed box with a 16 x 16 SVG
 * icon and one line of text; a Progress panel draws its text inside an empty bar frame instead.
 * Panels are stored by value in the bar and keep a back pointer and their own index, so
 * StatusPanel::SetText can ask the bar for just its own rectangle to repaint.
 */
#include "app/status_bar.h"

#include <QPainter>
#include <algorithm>

#include "app/svg_pictures.h"

namespace morvelo::app {

namespace {

// The pictures of the image list, 16 x 16: a canvas frame, a cross-hair, a
// page and a badge.
QIcon PanelImage(int index) {
  static constexpr const char* kPictures[] = {"canvas", "position", "page", "information"};
  // The index is clamped to 0..3, so an index out of range gets the nearest picture instead of
  // reading past the table.
  return SvgIcon(QStringLiteral("icons/status/") + kPictures[std::clamp(index, 0, 3)]);
}

}  // namespace

void StatusPanel::SetText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  // A panel that StatusBar did not fill in has no bar, so it only stores the text.
  if (m_bar) m_bar->update(m_bar->PanelRect(m_index));
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName("statusBar");
  setFixedHeight(22);
  struct Layout {
    int width;
    int image;
    StatusPanel::Style style;
    const char* text;
  };
  const Layout layout[] = {
      {150, 0, StatusPanel::Style::Text, "画布：0x0"},
      {150, 1, StatusPanel::Style::Text, "坐标：0,0"},
      {150, 3, StatusPanel::Style::Text, "版本："},
      {150, 2, StatusPanel::Style::Progress, "压力：0"},
      {300, 2, StatusPanel::Style::Text, "名称：未知"},
  };
  for (const Layout& l : layout) {
    StatusPanel panel;
    panel.m_bar = this;
    // The index equals the panel's position in m_panels, which PanelRect relies on.
    panel.m_index = int(m_panels.size());
    panel.m_width = l.width;
    panel.m_image = PanelImage(l.image);
    panel.m_style = l.style;
    panel.m_text = QString::fromUtf8(l.text);
    m_panels.push_back(panel);
  }
}

QRect StatusBar::PanelRect(int index) const {
  int left = 0;
  // Panels lie left to right with no gaps; for example, index 3 starts at 150 + 150 + 150 = 450
  // and is 150 wide.
  for (int i = 0; i < index; ++i) left += m_panels[i].m_width;
  return QRect(left, 0, m_panels[index].m_width, height());
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  QFont text_font = font();
  text_font.setPixelSize(12);
  p.setFont(text_font);
  for (int i = 0; i < PanelCount(); ++i) {
    const StatusPanel& panel = m_panels[i];
    // The frame is shrunk by 1 pixel at the top, bottom and left and by 2 at the right, which
    // leaves a gap between neighbouring frames.
    const QRect r = PanelRect(i).adjusted(1, 1, -2, -1);
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(r);
    const QRect inner = r.adjusted(1, 1, 0, 0);
    int text_left = inner.left() + 2;
    if (!panel.m_image.isNull()) {
      panel.m_image.paint(&p,
                          QRect(inner.left() + 2, inner.top() + (inner.height() - 16) / 2, 16, 16));
      // Text starts 18 pixels further right to clear the 16-pixel icon and a 2-pixel gap.
      text_left += 16 + 2;
    }
    if (panel.m_style == StatusPanel::Style::Progress) {
      // An empty bar: nothing ever moves it.
      QRect bar(text_left, inner.top() + 2, inner.right() - text_left - 1, inner.height() - 4);
      p.setPen(pal.color(QPalette::Mid));
      p.setBrush(pal.color(QPalette::Base));
      p.drawRect(bar);
      p.setPen(pal.color(QPalette::WindowText));
      p.drawText(bar, Qt::AlignCenter, panel.m_text);
    } else {
      p.setPen(pal.color(QPalette::WindowText));
      p.drawText(QRect(text_left, inner.top(), inner.right() - text_left, inner.height()),
                 Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, panel.m_text);
    }
  }
}

}  // namespace morvelo::app
