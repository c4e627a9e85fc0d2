#pragma once

// LoginDialog: the login dialog of the publish action.
//
//   LoginDialog form(main_window);
//   form.setWindowTitle(title + "(用户登录)");
//   if (form.exec() == QDialog::Accepted) address = form.LoginReply();
//
// It remembers the account name in the settings ("pRememberPassword",
// "pUser") and the password in the desktop keyring; "pPasswd" in the settings
// is always written empty. The login goes to ServiceAddress(Service::Account) +
// "/space1/login" through PostForm. Accepted means logged in: LoginReply()
// is then the upload address (possibly empty after a connection failure,
// which the caller treats as "too short").

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvelo::app {

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoginDialog(QWidget* parent = nullptr);

  // The trimmed reply of the last successful login; empty otherwise.
  const QString& LoginReply() const { return m_login_reply; }

  // "确定": checks, stores the remember choice, logs in, interprets the reply.
  void LogIn();

  // The text shown once per run when the keyring cannot keep the password.
  static constexpr char kNoKeyringText[] = "系统密钥环不可用，口令不会被记住。";

 private:
  void LoadRememberedAccount();
  void StoreRememberChoice(const QString& name, const QString& password);
  void TellNoKeyringOnce();
  void Warn(const char* text);

  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QCheckBox* m_remember = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QString m_login_reply;
  bool m_busy = false;
};

}  // namespace morvelo::app
