#pragma once

#include <QIcon>
#include <QString>
#include <QVector>
#include <QWidget>

namespace morvelo::app {

class StatusBar;

// One panel of the status bar. Setting its text repaints the panel.
class StatusPanel {
 public:
  enum class Style { Text, Progress };

  const QString& Text() const { return m_text; }
  void SetText(const QString& text);

 private:
  friend class StatusBar;
  StatusBar* m_bar = nullptr;
  int m_index = 0;
  int m_width = 150;
  QIcon m_image;
  Style m_style = Style::Text;
  QString m_text;
};

// The bottom status bar: panels of fixed width, each with an image and one
// line of text ("画布：", "坐标：", "版本：", "压力：", "名称：").
class StatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit StatusBar(QWidget* parent = nullptr);

  StatusPanel& Panel(int index) { return m_panels[index]; }
  const StatusPanel& Panel(int index) const { return m_panels[index]; }
  int PanelCount() const { return int(m_panels.size()); }

  // The rectangle panel `index` occupies.
  QRect PanelRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVector<StatusPanel> m_panels;
};

}  // namespace morvelo::app
