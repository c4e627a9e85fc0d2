#include "app/status_bar.h"

#include <QPainter>

namespace morvelo::app {

namespace {

// The pictures of the image list: a canvas frame, a cross-hair, a page and a
// badge, 16 x 16.
QIcon PanelImage(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(50, 70, 120);
  p.setPen(QPen(ink, 1.2));
  switch (index) {
    case 0:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 3.5, 11, 9));
      break;
    case 1:
      p.drawEllipse(QPointF(8, 8), 4, 4);
      p.drawLine(QPointF(8, 1), QPointF(8, 15));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      break;
    case 2:
      p.setBrush(QColor(250, 250, 235));
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
      p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
      break;
    default:
      p.setBrush(QColor(60, 120, 200));
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.setPen(QPen(Qt::white, 1.6));
      p.drawLine(QPointF(8, 7), QPointF(8, 12));
      p.drawPoint(QPointF(8, 4.5));
      break;
  }
  p.end();
  return QIcon(pixmap);
}

}  // namespace

void StatusPanel::SetText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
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
    const QRect r = PanelRect(i).adjusted(1, 1, -2, -1);
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(r);
    const QRect inner = r.adjusted(1, 1, 0, 0);
    int text_left = inner.left() + 2;
    if (!panel.m_image.isNull()) {
      panel.m_image.paint(&p,
                          QRect(inner.left() + 2, inner.top() + (inner.height() - 16) / 2, 16, 16));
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
