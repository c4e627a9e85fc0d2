/*
 * Builds the work-name dialog and checks its one text box on confirm. Confirm trims the text back
 * into the box, warns and stays open when nothing is left, and otherwise accepts, so Name() then
 * returns the trimmed text. The OK button and Return in the box both run Confirm.
 */
#include "app/dialogs/work_name_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/message_box.h"

namespace morvelo::app {

WorkNameDialog::WorkNameDialog(QWidget* parent, const QString& current_name) : QDialog(parent) {
  setObjectName("workNameDialog");
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFixedSize(360, 120);
  auto* heading = new QLabel(QStringLiteral("Vornel原创文件名"), this);
  heading->setGeometry(12, 10, 300, 20);
  m_name = new QLineEdit(this);
  m_name->setObjectName("nameEdit");
  m_name->setMaxLength(100);
  m_name->setGeometry(12, 38, 336, 24);
  m_name->setText(current_name);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName("okButton");
  ok->setGeometry(170, 80, 80, 28);
  // With auto-default off, neither button becomes the dialog's default, so Return reaches Confirm
  // only through returnPressed.
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName("cancelButton");
  cancel->setGeometry(262, 80, 80, 28);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &WorkNameDialog::Confirm);
  connect(m_name, &QLineEdit::returnPressed, this, &WorkNameDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString WorkNameDialog::Name() const { return m_name->text(); }

void WorkNameDialog::Confirm() {
  // The trimmed text is written back, so a name of only spaces counts as empty.
  m_name->setText(m_name->text().trimmed());
  if (m_name->text().isEmpty()) {
    ShowMessage(this, QStringLiteral("文件名称不能为空，请输入。"), QMessageBox::Ok,
                QMessageBox::Warning);
    return;
  }
  accept();
}

}  // namespace morvelo::app
