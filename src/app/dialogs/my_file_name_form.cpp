/*
 * A small modal dialog that asks for a name, starts from the current one, and accepts only when
 * the trimmed name is not empty.
 */
#include "app/dialogs/my_file_name_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/message_box.h"

namespace morvelo::app {

TMyFileNameForm::TMyFileNameForm(QWidget* parent, const QString& current_name) : QDialog(parent) {
  setObjectName("MyFileNameForm");
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFixedSize(360, 120);
  auto* heading = new QLabel(QStringLiteral("Vornel原创文件名"), this);
  heading->setGeometry(12, 10, 300, 20);
  m_name = new QLineEdit(this);
  m_name->setObjectName("eFileName");
  // The edit holds at most 100 characters, so Name() never returns more.
  m_name->setMaxLength(100);
  m_name->setGeometry(12, 38, 336, 24);
  m_name->setText(current_name);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName("ButtonOk");
  ok->setGeometry(170, 80, 80, 28);
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName("ButtonCancel");
  cancel->setGeometry(262, 80, 80, 28);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &TMyFileNameForm::ButtonOkClick);
  // Pressing Return in the edit goes through the same check as the OK button.
  connect(m_name, &QLineEdit::returnPressed, this, &TMyFileNameForm::ButtonOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TMyFileNameForm::Name() const { return m_name->text(); }

void TMyFileNameForm::ButtonOkClick() {
  // The trimmed text is written back first, so Name() returns it without surrounding spaces; an
  // empty result warns and leaves the dialog open.
  m_name->setText(m_name->text().trimmed());
  if (m_name->text().isEmpty()) {
    ShowMessage(this, QStringLiteral("文件名称不能为空，请输入。"), QMessageBox::Ok,
                QMessageBox::Warning);
    return;
  }
  accept();
}

}  // namespace morvelo::app
