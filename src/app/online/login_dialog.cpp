/*
 * Builds a fixed-size login form with account and password fields, a remember box, two link labels
 * and OK and Cancel buttons, then posts the trimmed name and password to the account service. The
 * constructor fills the fields from a remembered account, taking the name from the settings and
 * the password from the keyring. Each login attempt first writes the remember choice back and only
 * then posts. PostForm fills the response text, and InterpretLoginReply turns it into an outcome
 * and the reply text kept for LoginReply. Only a LoggedIn outcome accepts the dialog, while m_busy
 * and the disabled buttons stop a second attempt from starting during a post.
 */
#include "app/online/login_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/message_box.h"
#include "app/online/form_post.h"
#include "app/online/password_keyring.h"
#include "app/online/service_addresses.h"
#include "app/setting_writes.h"
#include "core/online/form_encoding.h"
#include "core/online/login_reply.h"
#include "core/system/setting_keys.h"
#include "core/system/settings_store.h"

namespace morvelo::app {

namespace {

namespace keys = setting_keys;

// Both fields pass through this before the emptiness check, so a password made only of blanks
// counts as empty; the round trip through std::string lets TrimBlanks decide what a blank is.
QString Trimmed(const QString& text) {
  return QString::fromStdString(TrimBlanks(text.toStdString()));
}

// A label that acts as a link: blue and underlined, red while the mouse is on
// it, opening its address on a click.
class LinkLabel : public QLabel {
 public:
  // The link is kept so that a release on the label can open its address later; the hand cursor
  // and blue colour are set at once, before any hover.
  LinkLabel(const QString& text, WebLink link, QWidget* parent)
      : QLabel(text, parent), m_link(link) {
    setCursor(Qt::PointingHandCursor);
    SetColour("blue");
  }

 protected:
  void enterEvent(QEnterEvent*) override { SetColour("red"); }
  void leaveEvent(QEvent*) override { SetColour("blue"); }
  // Any button's release opens the link; the event's details are not looked at.
  void mouseReleaseEvent(QMouseEvent*) override { OpenWebLink(m_link); }

 private:
  // Replaces the whole style sheet each time, so colour and underline always change together.
  void SetColour(const char* colour) {
    setStyleSheet(QString("color: %1; text-decoration: underline;").arg(colour));
  }
  WebLink m_link;
};

}  // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("loginDialog");
  // Fixed size, because every child below is placed by absolute geometry with no layout.
  setFixedSize(429, 225);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  setFont(font);

  auto* header = new QLabel(QStringLiteral("Vornel用户登录"), this);
  header->setObjectName("header");
  header->setGeometry(0, 0, 429, 41);
  header->setStyleSheet(
      "background: white; padding-left: 48px; font-family: '楷体_GB2312', 'AR PL UKai CN';"
      "font-size: 21px; font-weight: bold;");

  auto* user_label = new QLabel(QStringLiteral("用户(账号)："), this);
  user_label->setObjectName("accountLabel");
  user_label->setGeometry(96, 58, 90, 23);
  m_user = new QLineEdit(this);
  m_user->setObjectName("accountEdit");
  m_user->setGeometry(186, 58, 186, 23);
  m_user->setStyleSheet("color: red; font-weight: bold; font-size: 14px;");

  auto* password_label = new QLabel(QStringLiteral("口令(密码)："), this);
  password_label->setObjectName("passwordLabel");
  password_label->setGeometry(96, 90, 90, 23);
  m_password = new QLineEdit(this);
  m_password->setObjectName("passwordEdit");
  m_password->setGeometry(186, 90, 186, 23);
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setStyleSheet("color: blue; font-weight: bold; font-size: 14px;");

  m_remember = new QCheckBox(QStringLiteral("记住口令"), this);
  m_remember->setObjectName("rememberBox");
  m_remember->setGeometry(186, 120, 90, 20);

  auto* register_link = new LinkLabel(QStringLiteral("用户注册"), WebLink::Registration, this);
  register_link->setObjectName("registerLink");
  register_link->setGeometry(290, 122, 50, 16);
  auto* forgot_link = new LinkLabel(QStringLiteral("忘记密码"), WebLink::PasswordReset, this);
  forgot_link->setObjectName("forgotPasswordLink");
  forgot_link->setGeometry(346, 122, 50, 16);

  auto* tip = new QLabel(
      QStringLiteral("小贴士：用户登录后可将您的原创作品发布到Vornel原创空间，供全世界欣赏。"),
      this);
  tip->setObjectName("tip");
  tip->setGeometry(16, 150, 400, 30);
  tip->setWordWrap(true);
  tip->setStyleSheet("color: purple;");

  m_ok = new QPushButton(QStringLiteral("确定"), this);
  m_ok->setObjectName("okButton");
  m_ok->setGeometry(262, 190, 75, 26);
  m_ok->setFlat(true);
  // With auto-default off on both buttons no button becomes the dialog's default, so Enter in a
  // field is handled only by the returnPressed connections below.
  m_ok->setAutoDefault(false);
  m_cancel = new QPushButton(QStringLiteral("取消"), this);
  m_cancel->setObjectName("cancelButton");
  m_cancel->setGeometry(342, 190, 75, 26);
  m_cancel->setFlat(true);
  m_cancel->setAutoDefault(false);

  connect(m_ok, &QPushButton::clicked, this, &LoginDialog::LogIn);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // qOverload<> selects the no-argument setFocus, so Enter in the account field just moves to the
  // password field.
  connect(m_user, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
  connect(m_password, &QLineEdit::returnPressed, this, &LoginDialog::LogIn);

  // Runs last because it writes into m_user, m_password and m_remember, which must already exist.
  LoadRememberedAccount();
}

void LoginDialog::LoadRememberedAccount() {
  // Only the exact value "1" restores an account; any other value, or none, leaves every field
  // empty and the box unchecked.
  if (ReadSetting(keys::kRememberPassword, "0") != "1") return;
  const QString user = QString::fromStdString(ReadSetting(keys::kAccountName, ""));
  m_user->setText(user);
  m_remember->setChecked(true);

  // A password found in clear in the settings file moves into the keyring;
  // the file's value is blanked once the keyring has it.
  const QString stored = QString::fromStdString(ReadSetting(keys::kStoredPassword, ""));
  QString password;
  // A clear-text password in the file takes precedence over the keyring. It is copied to the
  // keyring and blanked in the file only when the name is non-empty and the write returns Ok;
  // otherwise it stays in the file and is still shown. When the keyring read fails, the field
  // stays empty because Read leaves `password` untouched.
  if (!stored.isEmpty()) {
    password = stored;
    if (!user.isEmpty() && PasswordKeyring::Write(user, stored) == KeyringStatus::Ok)
      (void)WriteSettingOrReport(keys::kStoredPassword, "");
  } else if (!user.isEmpty()) {
    PasswordKeyring::Read(user, password);
  }
  m_password->setText(password);
}

void LoginDialog::Warn(const char* text) {
  ShowMessage(this, QString::fromUtf8(text), QMessageBox::Ok, QMessageBox::Warning);
}

void LoginDialog::TellNoKeyringOnce() {
  // Static, so it is shared by every LoginDialog in the process: the keyring warning appears at
  // most once per run, even across several dialogs.
  static bool told = false;
  if (told) return;
  told = true;
  Warn(kNoKeyringText);
}

void LoginDialog::StoreRememberChoice(const QString& name, const QString& password) {
  // Settings write failures are not worth stopping a login for: at worst the
  // choice is not remembered, and the user is told once.
  const QString previous_user = QString::fromStdString(ReadSetting(keys::kAccountName, ""));
  if (m_remember->isChecked()) {
    (void)WriteSettingOrReport(keys::kRememberPassword, "1");
    (void)WriteSettingOrReport(keys::kAccountName, name.toStdString());
    (void)WriteSettingOrReport(keys::kStoredPassword, "");
    // On a change of account the old entry is dropped, keeping at most one remembered password:
    // previous "amy", now "bob" with the box checked, removes amy's entry and writes bob's.
    if (!previous_user.isEmpty() && previous_user != name) PasswordKeyring::Remove(previous_user);
    if (PasswordKeyring::Write(name, password) != KeyringStatus::Ok) TellNoKeyringOnce();
  } else {
    (void)WriteSettingOrReport(keys::kRememberPassword, "0");
    (void)WriteSettingOrReport(keys::kAccountName, "");
    (void)WriteSettingOrReport(keys::kStoredPassword, "");
    // Unchecked forgets both the previously remembered name and the one just typed; the comparison
    // avoids removing the same entry twice.
    if (!previous_user.isEmpty()) PasswordKeyring::Remove(previous_user);
    if (previous_user != name) PasswordKeyring::Remove(name);
  }
}

void LoginDialog::LogIn() {
  if (m_busy) return;
  // The trimmed text is written back, so the fields show what is sent and the remember step stores
  // the trimmed values.
  m_user->setText(Trimmed(m_user->text()));
  m_password->setText(Trimmed(m_password->text()));
  const QString name = m_user->text();
  const QString password = m_password->text();
  if (name.isEmpty() || password.isEmpty()) {
    Warn("用户名，口令不能为空，请输入。");
    return;
  }

  // Set before the remember step and the post, so Enter or a click arriving while they run returns
  // at the first check.
  m_busy = true;
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  // Stored before posting, so the choice is saved even when the login then fails.
  StoreRememberChoice(name, password);

  QString response;
  PostForm(ServiceAddress(Service::Account) + "/space1/login", {"user", "passwd"}, {name, password},
           QStringLiteral("正在登录，请稍后..."), response, this);
  const LoginReplyMeaning meaning = InterpretLoginReply(response.toStdString());
  // Set on every attempt from the interpreted reply, whatever the outcome.
  m_login_reply = QString::fromStdString(meaning.login_reply);
  m_busy = false;
  m_ok->setEnabled(true);
  m_cancel->setEnabled(true);

  // The two failure outcomes keep the dialog open for another try; LoggedIn makes exec return
  // Accepted.
  switch (meaning.outcome) {
    case LoginOutcome::WrongPassword:
      Warn("登录失败(用户名，口令不正确)。");
      break;
    case LoginOutcome::NoAccount:
      Warn("登录失败(用户不存在或者已被禁用)。");
      break;
    case LoginOutcome::LoggedIn:
      accept();
      break;
  }
}

}  // namespace morvelo::app
