#pragma once

#include <QDialog>

class QLineEdit;

namespace morvelo::app {

// The work-name dialog: heading "Vornel原创文件名", one box of at most 100
// characters. OK trims the text and refuses a blank name with
// "文件名称不能为空，请输入。"; Cancel closes it.
class WorkNameDialog : public QDialog {
  Q_OBJECT

 public:
  WorkNameDialog(QWidget* parent, const QString& current_name);

  QLineEdit* NameEdit() const { return m_name; }
  QString Name() const;
  void Confirm();

 private:
  QLineEdit* m_name;
};

}  // namespace morvelo::app
